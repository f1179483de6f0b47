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
    if (file.special && last) return FileFate::Waits;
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
    if (Started(start)) return StartFate::Started;
    const TriedFile *last = FindFile(start, start.last);
    if (last != nullptr && !last->cutShort.empty()) return StartFate::CutShort;
    if (last != nullptr && last->special) return StartFate::Waits;
    if (!start.loaderError.empty() && start.end.exited && !IsWindowsStatus(start.end.code)) return StartFate::LoaderRefused;
    if (start.end.exited && start.end.code == 0) return StartFate::Silent;
    return StartFate::Ended;
}

void JudgeSearch(Diagnosis &d, const StartFacts &start) {
    if (!start.programThere) {
        d.add(kSearch, Verdict::Fail, NoConsoleText(start));
        return;
    }
    d.add(kSearch, Verdict::Info, ProgramText(start));
    if (!start.traced) {
        d.add(kSearch, Verdict::Fail, UntracedText(start));
        return;
    }
    // Each place where it comes in the search, before the files tried there.
    std::size_t nextPlace = 0;
    const auto placesUpTo = [&](std::size_t files) {
        for (; nextPlace < start.searched.size() && start.searched[nextPlace].before <= files; ++nextPlace)
            d.add(kSearch, Verdict::Info, PlaceText(start.searched[nextPlace]));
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
        d.add(kSearch, verdict, FileText(fate, file, start));
        d.candidates.push_back(std::move(candidate));
    }
    placesUpTo(start.searched.empty() ? 0 : start.searched.back().before);
    const bool found = std::any_of(d.candidates.begin(), d.candidates.end(), [](const Candidate &c) { return c.used || c.stops; });
    if (!found && !Started(start) && std::none_of(start.files.begin(), start.files.end(), [](const TriedFile &f) { return f.matches; }))
        d.add(kSearch, Verdict::Fail, NowhereText(start));
}

bool JudgeStart(Diagnosis &d, const StartFacts &start) {
    const StartFate fate = DecideStart(start);
    d.add(kLoad, fate == StartFate::Started ? Verdict::Pass : fate == StartFate::NoConsole ? Verdict::Skipped : Verdict::Fail,
          StartText(fate, start));
    if (fate == StartFate::Started) {
        d.loadedFile = start.named;
        return true;
    }
    for (const std::string &line : start.missingDlls) d.add(kLoad, Verdict::Fail, line);
    return false;
}

bool JudgeEntryPoints(Diagnosis &d, bool started, const StartFacts &start, const BindFacts &bind) {
    if (!bind.checked) {
        d.add(kEntryPoints, Verdict::Skipped, "라이브러리를 불러오지 못해 확인하지 못했습니다");
        return false;
    }
    bool transCallable = false;
    for (const EntryFacts &entry : bind.entries) {
        using Kind = EntryFacts::Kind;
        if (!entry.forwardedTo.empty() && entry.forwardMissing) {
            d.add(kEntryPoints, Verdict::Fail,
                  entry.name + " 없음: " + entry.forwardedTo + "(으)로 넘겨지는데 그 DLL을 찾을 수 없습니다 (프로그램이 시작되지 않습니다)");
        } else if (!entry.bound && !entry.decorated.empty()) {
            d.add(kEntryPoints, Verdict::Fail,
                  entry.name + " 없음: 장식된 이름 " + entry.decorated + "으로만 있습니다 (프로그램은 장식 없는 이름으로 가져옵니다)");
        } else if (!entry.bound) {
            d.add(kEntryPoints, Verdict::Fail, entry.name + " 없음: 프로그램이 시작되지 않습니다");
        } else if (entry.kind == Kind::Data || entry.kind == Kind::Other) {
            d.add(kEntryPoints, Verdict::Fail,
                  entry.name + "이(가) 함수가 아닙니다 (" + (entry.kind == Kind::Data ? "데이터" : "실행할 수 없는 것") +
                      "): 프로그램이 부르면 죽습니다");
        } else {
            d.add(kEntryPoints, Verdict::Pass,
                  entry.name + " 있음" + (entry.forwardedTo.empty() ? "" : " (" + entry.forwardedTo + "(으)로 넘겨짐)") +
                      (!entry.boundTo.empty() && entry.boundTo != start.named && !start.named.empty() ? " (" + entry.boundTo + ")" : ""));
            if (entry.name == "ZELK_POS_TRANS") transCallable = true;
        }
    }
    for (const std::string &helper : bind.unboundHelpers)
        d.add(kEntryPoints, Verdict::Info,
              "라이브러리가 쓰는 " + helper + "을(를) 어디서도 찾을 수 없습니다: 프로그램은 이를 처음 부를 때 묶으므로 시작은 됩니다");
    if (bind.standIn)
        d.add(kEntryPoints, Verdict::Info,
              *bind.standIn ? "이 프로젝트의 대역(stand-in) 라이브러리입니다" : "대역이 아닌 다른 라이브러리입니다");
    d.standIn = bind.standIn;
    return transCallable && started;
}

void JudgeInitNotRun(Diagnosis &d, bool asked, bool started, bool transCallable) {
    if (!asked) d.add(kInit, Verdict::Skipped, "초기화는 --init으로 시험합니다");
    else if (!started) d.add(kInit, Verdict::Skipped, "프로그램이 라이브러리를 불러오지 못해 초기화를 시험하지 못했습니다");
    else if (!transCallable) d.add(kInit, Verdict::Skipped, "ZELK_POS_TRANS을(를) 부를 수 없어 초기화를 시험하지 못했습니다");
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
        // The box's lines on one line of the report.
        std::string text;
        for (const std::string &message : init.messages) text += (text.empty() ? "" : " / ") + message;
        if (text.empty()) text = init.ok ? "초기화 성공" : "초기화 실패";
        if (init.result) text += " (결과 " + std::to_string(*init.result) + ")";
        d.add(kInit, init.ok ? Verdict::Pass : Verdict::Fail, text);
    } else {
        d.add(kInit, Verdict::Fail, "초기화하던 프로그램이 " + EndText(init.end, init.seconds));
    }
    // What stage 6 found is the likeliest cause of an initialisation the
    // library refused.
    if (init.ok || !init.readable) return;
    if (d.portState == "inUse")
        d.add(kInit, Verdict::Info, "6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다");
    else if (d.portState == "absent")
        d.add(kInit, Verdict::Info, "6단계에서 포트가 이 컴퓨터에 없었습니다: 초기화 실패의 원인일 가능성이 큽니다");
}

} // namespace doctor
