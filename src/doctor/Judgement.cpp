#include "Judgement.h"

#include "LineBreaks.h"
#include "Wording.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace doctor {
namespace {

const TriedFile *FindFile(const StartFacts &start, const std::string &path) {
    const auto at = std::find_if(start.files.begin(), start.files.end(), [&path](const TriedFile &f) { return f.path == path; });
    return at == start.files.end() ? nullptr : &*at;
}

bool Started(const StartFacts &start) {
    return start.end.exited && start.end.code == 0 && !start.named.empty();
}

} // namespace

bool IsWindowsStatus(long long code) {
    return code >= 0x80000000LL && code <= 0xFFFFFFFFLL;
}

FileFate DecideFile(const TriedFile &file, const StartFacts &start) {
    const bool last = file.path == start.last;
    if (file.hidden) return FileFate::Hidden;
    if (file.preload) return !start.named.empty() && file.path == start.named ? FileFate::PreloadUsed : FileFate::Preloaded;
    // A device the loader reads at once and refuses (/dev/zero) does not
    // hold it up.
    if (file.special && last && file.refuseWhy.empty()) return FileFate::Waits;
    if (!file.locked.empty()) return FileFate::Locked;
    if (!file.cutShort.empty() && file.refuseWhy.empty() && last) return FileFate::TakenCutShort;
    if (!file.otherKind.empty()) return FileFate::OtherKind;
    if (!file.refuseWhy.empty() && last) return FileFate::Refused;
    if (file.unopened) return FileFate::Unopened;
    if (!file.skipWhy.empty()) return FileFate::Skipped;
    // The file the loader took, whatever its code does next.
    if (last && file.matches) return FileFate::Taken;
    if (last) return FileFate::StoppedAt;
    return FileFate::PassedOver;
}

StartFate DecideStart(const StartFacts &start) {
    if (!start.programThere) return StartFate::NoConsole;
    if (!start.fault.kind.empty()) return StartFate::NotRunnable;
    if (Started(start)) return StartFate::Started;
    // It said what it loaded, so its own code ran: what went wrong came after.
    if (!start.named.empty() && start.loaderError.empty()) return StartFate::EndsBadly;
    const TriedFile *last = FindFile(start, start.last);
    if (last != nullptr && !last->cutShort.empty()) return StartFate::CutShort;
    if (last != nullptr && last->special && last->refuseWhy.empty()) return StartFate::Waits;
    if (!start.loaderError.empty() && start.end.exited && !IsWindowsStatus(start.end.code)) return StartFate::LoaderRefused;
    if (!start.atEnd.empty() && start.end.exited) return StartFate::LibraryExited;
    if (start.end.exited && start.end.code == 0) return StartFate::Silent;
    return StartFate::Ended;
}

namespace {

const char *FateCode(FileFate fate) {
    switch (fate) {
    case FileFate::Hidden: return "library.hidden";
    case FileFate::Preloaded: return "library.preloaded";
    case FileFate::PreloadUsed: return "library.used";
    case FileFate::Waits: return "library.blocksLoader";
    case FileFate::Locked: return "library.locked";
    case FileFate::TakenCutShort: return "library.cutShort";
    case FileFate::OtherKind: return "library.wrongKind";
    case FileFate::Refused: return "library.refused";
    case FileFate::Unopened: return "library.unopened";
    case FileFate::Skipped: return "library.otherArchitecture";
    case FileFate::Taken: return "library.used";
    case FileFate::StoppedAt: return "library.stoppedAt";
    case FileFate::PassedOver: return "library.passedOver";
    }
    return "library.passedOver";
}

Facts FileFacts(FileFate fate, const TriedFile &file, const StartFacts &start) {
    Facts facts{{"place", file.place}, {"path", file.path}, {"format", file.format}, {"matches", file.matches}};
    switch (fate) {
    case FileFate::Taken:
    case FileFate::PreloadUsed: facts["preload"] = file.preload; break;
    case FileFate::Locked: facts["lockedBy"] = file.locked; break;
    case FileFate::TakenCutShort: facts["cutShort"] = file.cutShort; break;
    case FileFate::OtherKind: facts["kind"] = file.otherKind; break;
    case FileFate::Refused: facts["why"] = file.refuseWhy; break;
    case FileFate::Skipped:
        facts["why"] = file.skipWhy;
        facts["programArchitecture"] = start.programFormat;
        break;
    default: break;
    }
    return facts;
}

Finding StartFinding(StartFate fate, const StartFacts &start) {
    const Verdict verdict = fate == StartFate::Started                                       ? Verdict::Pass
                            : fate == StartFate::NoConsole || fate == StartFate::NotRunnable ? Verdict::Skipped
                                                                                            : Verdict::Fail;
    const Facts end = EndFacts(start.end, start.seconds);
    switch (fate) {
    case StartFate::NoConsole: return {kLoad, verdict, "start.noProgram", {{"programName", start.programName}}};
    case StartFate::NotRunnable: return {kLoad, verdict, "start.notRunnable", {{"programName", start.programName}}};
    case StartFate::Started: return {kLoad, verdict, "start.loaded", {{"path", start.named}}};
    case StartFate::EndsBadly: {
        Facts facts{{"path", start.named}, {"end", end}};
        if (!start.atFinish.empty()) facts["finishing"] = start.atFinish;
        return {kLoad, verdict, "start.endsBadly", std::move(facts)};
    }
    case StartFate::LibraryExited: return {kLoad, verdict, "start.libraryExited", {{"path", start.atEnd}, {"end", end}}};
    case StartFate::CutShort: {
        const TriedFile *cut = FindFile(start, start.last);
        return {kLoad, verdict, "start.cutShort", {{"path", start.last}, {"cutShort", cut->cutShort}, {"end", end}}};
    }
    case StartFate::Waits: return {kLoad, verdict, "start.blocked", {{"path", start.last}, {"end", end}}};
    case StartFate::LoaderRefused:
        return {kLoad, verdict, "start.loaderRefused", {{"path", start.last}, {"loaderError", start.loaderError}}};
    case StartFate::Silent: return {kLoad, verdict, "start.silent", Facts::object()};
    case StartFate::Ended:
        return {kLoad, verdict, "start.ended",
                {{"path", !start.atEnd.empty() ? start.atEnd : start.last}, {"end", end}, {"loaderError", start.loaderError}}};
    }
    return {kLoad, verdict, "start.ended", {{"end", end}}};
}

} // namespace

void JudgeSearch(Diagnosis &d, const StartFacts &start) {
    if (!start.programThere) {
        d.add(kSearch, Verdict::Fail, "program.missing", {{"programName", start.programName}, {"program", start.program}});
        return;
    }
    if (start.fault.kind == "pathTooLong") {
        d.add(kSearch, Verdict::Fail, "program.pathTooLong", {{"limit", std::stoi(start.fault.detail)}});
        return;
    }
    if (!start.fault.kind.empty()) {
        Facts facts{{"programName", start.programName}, {"program", start.program}, {"fault", start.fault.kind}};
        if (!start.fault.detail.empty()) facts["detail"] = start.fault.detail;
        d.add(kSearch, Verdict::Fail, "program.notRunnable", std::move(facts));
        return;
    }
    d.add(kSearch, Verdict::Info, "program.found", {{"program", start.program}, {"architecture", start.programFormat}});
    if (!start.linkedTo.empty())
        d.add(kSearch, Verdict::Info, "program.linkedElsewhere", {{"program", start.program}, {"target", start.linkedTo}});
    if (!start.runs.empty()) d.add(kSearch, Verdict::Info, "program.script", {{"program", start.program}, {"runs", start.runs}});
    if (!start.traced) {
        d.add(kSearch, Verdict::Fail, "loader.untraced", {{"end", EndFacts(start.end, start.seconds)}});
        return;
    }
    // Each place where it comes in the search, before the files tried there.
    std::size_t nextPlace = 0;
    const auto placesUpTo = [&](std::size_t files) {
        for (; nextPlace < start.searched.size() && start.searched[nextPlace].before <= files; ++nextPlace) {
            const SearchedPlace &place = start.searched[nextPlace];
            if (place.without)
                d.add(kSearch, Verdict::Info, "search.placeWithout", {{"place", place.place}, {"dir", place.dirs}, {"library", start.library}});
            else if (place.dirs.empty()) d.add(kSearch, Verdict::Info, "search.placeAbsent", {{"place", place.place}});
            else d.add(kSearch, Verdict::Info, "search.place", {{"place", place.place}, {"dirs", place.dirs}});
        }
    };
    // A file the loader passes by is in nobody's way once a later one is taken.
    const bool taken = std::any_of(start.files.begin(), start.files.end(),
                                   [&start](const TriedFile &f) { return DecideFile(f, start) == FileFate::Taken; });
    for (const TriedFile &file : start.files) {
        placesUpTo(d.candidates.size());
        const FileFate fate = DecideFile(file, start);
        Candidate candidate;
        candidate.place = file.place;
        candidate.path = file.path;
        candidate.format = file.format;
        candidate.matches = file.matches;
        candidate.blocking = file.special;
        candidate.cutShort = file.cutShort;
        candidate.used = fate == FileFate::Taken || fate == FileFate::TakenCutShort || fate == FileFate::PreloadUsed;
        candidate.stops = fate == FileFate::Waits || fate == FileFate::Refused || fate == FileFate::StoppedAt ||
                          ((fate == FileFate::Locked || fate == FileFate::OtherKind) && file.path == start.last);
        const Verdict verdict = fate == FileFate::Taken || fate == FileFate::PreloadUsed ? Verdict::Pass
                                : fate == FileFate::Hidden || fate == FileFate::Preloaded || (fate == FileFate::Skipped && taken)
                                    ? Verdict::Info
                                    : Verdict::Fail;
        d.add(kSearch, verdict, FateCode(fate), FileFacts(fate, file, start));
        d.candidates.push_back(std::move(candidate));
    }
    placesUpTo(start.searched.empty() ? 0 : start.searched.back().before);
    const bool found = std::any_of(d.candidates.begin(), d.candidates.end(), [](const Candidate &c) { return c.used || c.stops; });
    if (!found && !Started(start) && std::none_of(start.files.begin(), start.files.end(), [](const TriedFile &f) { return f.matches; }))
        d.add(kSearch, Verdict::Fail, "library.nowhere", {{"library", start.library}});
}

bool JudgeStart(Diagnosis &d, const StartFacts &start) {
    const StartFate fate = DecideStart(start);
    d.add(StartFinding(fate, start));
    if (fate == StartFate::Started || fate == StartFate::EndsBadly) {
        d.loadedFile = start.named;
        return true;
    }
    for (const MissingDll &missing : start.missingDlls)
        d.add(kLoad, Verdict::Fail, "start.dllMissing", {{"needer", missing.needer}, {"dll", missing.dll}, {"refusal", missing.refusal}});
    return false;
}

void JudgeWindow(Diagnosis &d, const WindowFacts &window) {
    if (window.program.empty()) return;
    const Facts program{{"programName", window.programName}, {"program", window.program}};
    if (!window.there) {
        d.add(kLoad, Verdict::Info, "window.absent", program);
        return;
    }
    const auto with = [&program](const char *key, const std::string &value) {
        Facts facts = program;
        facts[key] = value;
        return facts;
    };
    if (!window.fault.kind.empty()) {
        Facts facts = with("fault", window.fault.kind);
        if (!window.fault.detail.empty()) facts["detail"] = window.fault.detail;
        d.add(kLoad, Verdict::Fail, "program.notRunnable", std::move(facts));
        return;
    }
    if (window.script) {
        d.add(kLoad, Verdict::Info, "window.script", program);
        return;
    }
    if (!window.loaderError.empty()) {
        d.add(kLoad, Verdict::Fail, "window.loaderRefused", with("loaderError", window.loaderError));
        return;
    }
    for (const std::string &library : window.missing) d.add(kLoad, Verdict::Fail, "window.libraryMissing", with("library", library));
    for (const std::string &symbol : window.unbound) d.add(kLoad, Verdict::Fail, "window.unbound", with("symbol", symbol));
    for (const MissingDll &missing : window.missingDlls) {
        Facts facts = with("needer", missing.needer);
        facts["dll"] = missing.dll;
        facts["refusal"] = missing.refusal;
        d.add(kLoad, Verdict::Fail, "window.dllMissing", std::move(facts));
    }
    if (!window.missing.empty() || !window.unbound.empty() || !window.missingDlls.empty()) return;
    if (!window.walked && (!window.end.exited || window.end.code != 0)) {
        Facts facts = program;
        facts["end"] = EndFacts(window.end, window.seconds);
        d.add(kLoad, Verdict::Info, "window.notChecked", std::move(facts));
        return;
    }
    d.add(kLoad, Verdict::Pass, "window.loads", with("library", window.library));
}

std::string TakenFile(const Diagnosis &d) {
    if (d.loadedFile) return *d.loadedFile;
    for (const Candidate &candidate : d.candidates)
        if (candidate.used) return candidate.path;
    return {};
}

void JudgeIdentity(Diagnosis &d, const LibraryIdentity &identity) {
    if (!identity.read) {
        d.add(kLoad, Verdict::Info, "library.unreadable", {{"path", identity.path}, {"why", identity.why}});
        return;
    }
    Facts facts{{"path", identity.path}, {"size", identity.size}, {"modified", UtcTime(identity.modified)}, {"sha256", identity.sha256}};
    if (identity.soname) facts["soname"] = identity.soname->empty() ? Facts(nullptr) : Facts(*identity.soname);
    if (!identity.soname) {
        const bool has = identity.version.has_value();
        facts["companyName"] = has ? Facts(identity.version->companyName) : Facts(nullptr);
        facts["productName"] = has ? Facts(identity.version->productName) : Facts(nullptr);
        facts["fileVersion"] = has ? Facts(identity.version->fileVersion) : Facts(nullptr);
    }
    d.add(kLoad, Verdict::Info, "library.identity", std::move(facts));
}

bool JudgeEntryPoints(Diagnosis &d, bool started, const StartFacts &start, const BindFacts &bind) {
    if (!bind.checked) {
        d.add(kEntryPoints, Verdict::Skipped, "entry.notChecked");
        return false;
    }
    bool transCallable = false;
    for (const EntryFacts &entry : bind.entries) {
        using Kind = EntryFacts::Kind;
        if (!entry.forwardedTo.empty() && entry.forwardMissing) {
            d.add(kEntryPoints, Verdict::Fail, "entry.forwardMissing", {{"name", entry.name}, {"forwardedTo", entry.forwardedTo}});
        } else if (!entry.bound && !entry.decorated.empty()) {
            d.add(kEntryPoints, Verdict::Fail, "entry.decoratedOnly", {{"name", entry.name}, {"decorated", entry.decorated}});
        } else if (!entry.bound) {
            d.add(kEntryPoints, Verdict::Fail, "entry.missing", {{"name", entry.name}});
        } else if (entry.kind == Kind::Data || entry.kind == Kind::Other) {
            d.add(kEntryPoints, Verdict::Fail, "entry.notFunction",
                  {{"name", entry.name}, {"kind", entry.kind == Kind::Data ? "data" : "other"}});
        } else {
            Facts facts{{"name", entry.name}};
            if (!entry.forwardedTo.empty()) facts["forwardedTo"] = entry.forwardedTo;
            if (!entry.boundTo.empty()) facts["boundTo"] = entry.boundTo;
            if (!start.named.empty()) facts["library"] = start.named;
            d.add(kEntryPoints, Verdict::Pass, "entry.present", std::move(facts));
            if (entry.name == "ZELK_POS_TRANS") transCallable = true;
        }
    }
    for (const std::string &helper : bind.unboundHelpers)
        d.add(kEntryPoints, Verdict::Info, "entry.helperUnbound", {{"symbol", helper}});
    if (bind.standIn) d.add(kEntryPoints, Verdict::Info, *bind.standIn ? "library.standIn" : "library.notStandIn");
    d.standIn = bind.standIn;
    return transCallable && started;
}

void JudgeInitNotRun(Diagnosis &d, bool asked, bool started, bool transCallable) {
    if (!asked) d.add(kInit, Verdict::Skipped, "init.notAsked");
    else if (!started) d.add(kInit, Verdict::Skipped, "init.notLoaded");
    else if (!transCallable) d.add(kInit, Verdict::Skipped, "init.notCallable");
}

void ReadInitJson(const std::string &json, InitFacts &init) {
    // The object is the last line the console wrote; what the library
    // printed may come before it.
    std::size_t start = json.rfind("\n{");
    start = start == std::string::npos ? (json.rfind('{', 0) == 0 ? 0 : std::string::npos) : start + 1;
    if (start == std::string::npos) return;
    const nlohmann::json object = nlohmann::json::parse(json.substr(start), nullptr, false);
    if (!object.is_object() || !object.contains("ok") || !object["ok"].is_boolean()) return;
    init.readable = true;
    init.ok = object["ok"].get<bool>();
    if (object.contains("result") && object["result"].is_number_integer()) init.result = object["result"].get<int>();
    if (object.contains("message") && object["message"].is_string()) {
        // The box's lines, broken as the link breaks them.
        const std::string message = signpad::WithLineBreaks(object["message"].get<std::string>(), "\n");
        std::size_t from = 0;
        for (std::size_t at; (at = message.find('\n', from)) != std::string::npos; from = at + 1)
            init.messages.push_back(message.substr(from, at - from));
        init.messages.push_back(message.substr(from));
    }
}

void JudgeInit(Diagnosis &d, const InitFacts &init) {
    if (init.readable) {
        if (init.result) d.initResult = *init.result;
        Facts facts{{"result", init.result ? Facts(*init.result) : Facts(nullptr)}, {"messages", init.messages}};
        d.add(kInit, init.ok ? Verdict::Pass : Verdict::Fail, init.ok ? "init.succeeded" : "init.refused", std::move(facts));
        // What it printed is its answer; how it then ended is what a script reads.
        if (init.ok && (init.end.signal != 0 || init.end.timedOut || (init.end.exited && init.end.code != 0)))
            d.add(kInit, Verdict::Fail, "init.endsBadly", {{"end", EndFacts(init.end, init.seconds)}});
    } else {
        d.add(kInit, Verdict::Fail, "init.ended", {{"end", EndFacts(init.end, init.seconds)}});
    }
    // What stage 6 found is the likeliest cause of an initialisation the
    // library refused.
    if (init.ok || !init.readable) return;
    if (d.portState == "inUse") d.add(kInit, Verdict::Info, "init.portInUse");
    else if (d.portState == "absent") d.add(kInit, Verdict::Info, "init.portAbsent");
}

} // namespace doctor
