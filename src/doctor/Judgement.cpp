#include "Judgement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace doctor {
namespace {

constexpr char kUsedText[] = " - 프로그램과 맞음, 프로그램이 이 파일을 씁니다";

std::string Hex(long long code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08llX", static_cast<unsigned long long>(code) & 0xFFFFFFFFull);
    return hex;
}

// The loader's and the system's own statuses a Windows program's start ends
// with, worded; others by their code alone.
std::string WindowsStatusText(long long code) {
    struct Named {
        long long code;
        const char *text;
    };
    static const Named kNames[] = {
        {0xC0000135, "필요한 DLL을 찾을 수 없습니다 (STATUS_DLL_NOT_FOUND)"},
        {0xC0000139, "DLL에 프로그램이 가져오는 진입점이 없습니다 (STATUS_ENTRYPOINT_NOT_FOUND)"},
        {0xC000007B, "DLL의 형식이 잘못되었습니다: 다른 아키텍처이거나 DLL이 아닙니다 (STATUS_INVALID_IMAGE_FORMAT)"},
        {0xC0000142, "DLL의 초기화 함수(DllMain)가 실패했습니다 (STATUS_DLL_INIT_FAILED)"},
        {0xC0000005, "접근 위반"},
        {0xC0000094, "정수를 0으로 나눔"},
        {0xC00000FD, "스택 오버플로"},
        {0xC000001D, "잘못된 명령"},
        {0xC0000096, "특권 명령"},
        {0xC0000409, "스택 버퍼 오버런"},
        {0xC0000374, "힙 손상"},
        {0xC0000006, "페이지를 읽지 못함"},
        {0x80000003, "중단점"},
    };
    for (const Named &named : kNames)
        if (named.code == code) return Hex(code) + " " + named.text;
    return Hex(code);
}

bool IsWindowsStatus(long long code) {
    return code >= 0x80000000LL && code <= 0xFFFFFFFFLL;
}

const TriedFile *FindFile(const StartFacts &start, const std::string &path) {
    const auto at = std::find_if(start.files.begin(), start.files.end(), [&path](const TriedFile &f) { return f.path == path; });
    return at == start.files.end() ? nullptr : &*at;
}

bool Started(const StartFacts &start) {
    return start.end.exited && start.end.code == 0 && !start.named.empty();
}

} // namespace

std::string EndText(const ProgramEnd &end, int seconds) {
    if (!end.started) return end.startError;
    if (end.timedOut) return std::to_string(seconds) + "초 안에 끝나지 않아 멈췄습니다";
    if (end.signal != 0) return SignalName(end.signal) + " 시그널로 죽었습니다";
    if (end.exited && IsWindowsStatus(end.code)) return WindowsStatusText(end.code) + "(으)로 끝났습니다";
    if (end.exited) return "상태 " + std::to_string(end.code) + "(으)로 끝났습니다";
    return "어떻게 끝났는지 알 수 없습니다";
}

void JudgeSearch(Diagnosis &d, const StartFacts &start) {
    if (!start.programThere) {
        d.add(kSearch, Verdict::Fail, start.programName + "을(를) 찾을 수 없습니다: " + start.program +
                                          " (진단 프로그램은 프로그램과 같은 폴더에서 그 시작을 시험합니다)");
        return;
    }
    d.add(kSearch, Verdict::Info, "프로그램: " + start.program + (start.programFormat.empty() ? "" : " (" + start.programFormat + ")"));
    if (!start.traced) {
        d.add(kSearch, Verdict::Fail, "로더가 프로그램의 시작을 기록하지 않았습니다 (" + EndText(start.end, start.seconds) + ")");
        return;
    }
    // Each place where it comes in the search, before the files tried there.
    std::size_t nextPlace = 0;
    const auto placesUpTo = [&](std::size_t files) {
        for (; nextPlace < start.searched.size() && start.searched[nextPlace].before <= files; ++nextPlace) {
            const SearchedPlace &place = start.searched[nextPlace];
            d.add(kSearch, Verdict::Info,
                  "찾는 곳 " + place.place + (place.dirs.empty() ? std::string(": 로더가 건너뜀 (없는 디렉터리)") : " " + place.dirs));
        }
    };
    const bool started = Started(start);
    for (const TriedFile &file : start.files) {
        placesUpTo(d.candidates.size());
        Candidate candidate;
        candidate.place = file.place;
        candidate.path = file.path;
        candidate.format = file.format;
        candidate.matches = file.matches;
        candidate.blocking = file.special;
        candidate.cutShort = file.cutShort;
        const std::string line = "찾는 곳 " + file.place + " " + file.path + ": " + file.format;
        const bool last = file.path == start.last;
        const bool provides = !start.named.empty() && file.path == start.named;
        if (file.hidden) {
            d.add(kSearch, Verdict::Info, line + " - 앞의 파일에 가려 쓰이지 않음");
        } else if (file.preload) {
            candidate.used = provides;
            d.add(kSearch, provides ? Verdict::Pass : Verdict::Info,
                  line + (provides ? kUsedText : " - 로더가 검색 전에 미리 불러옵니다"));
        } else if (file.special && last) {
            candidate.stops = true;
            d.add(kSearch, Verdict::Fail, line + " - 로더가 이 파일을 열고 기다리며 멈춥니다");
        } else if (!file.locked.empty()) {
            candidate.stops = last;
            d.add(kSearch, Verdict::Fail, line + " - " + file.locked);
        } else if (!file.cutShort.empty() && file.refuseWhy.empty() && last) {
            candidate.used = true;
            d.add(kSearch, Verdict::Fail, line + " - 로더가 이 파일을 골라 불러오다 멈춥니다 (" + file.cutShort + ")");
        } else if (!file.otherKind.empty()) {
            candidate.stops = last;
            d.add(kSearch, Verdict::Fail, line + " - 이름은 DLL이지만 " + file.otherKind + "입니다: 프로그램이 불러올 수 없습니다");
        } else if (!file.refuseWhy.empty() && last) {
            candidate.stops = true;
            d.add(kSearch, Verdict::Fail,
                  line + " - 로더가 여기서 멈춥니다" + (file.refuseWhy == file.format ? "" : " (" + file.refuseWhy + ")"));
        } else if (file.unopened) {
            d.add(kSearch, Verdict::Fail, line + " - 로더가 열지 못해 건너뜁니다");
        } else if (!file.skipWhy.empty()) {
            d.add(kSearch, Verdict::Fail, line + " - 로더가 건너뜁니다 (" + file.skipWhy + ", 프로그램은 " + start.programFormat + ")");
        } else if (last && file.matches) {
            // The file the loader took, whatever its code does next.
            candidate.used = true;
            d.add(kSearch, Verdict::Pass, line + kUsedText);
        } else if (last) {
            candidate.stops = true;
            d.add(kSearch, Verdict::Fail, line + " - 로더가 여기서 멈춥니다");
        } else {
            d.add(kSearch, Verdict::Fail, line + " - 로더가 건너뜁니다");
        }
        d.candidates.push_back(std::move(candidate));
    }
    placesUpTo(start.searched.empty() ? 0 : start.searched.back().before);
    const bool found = std::any_of(d.candidates.begin(), d.candidates.end(), [](const Candidate &c) { return c.used || c.stops; });
    if (!found && !started && std::none_of(start.files.begin(), start.files.end(), [](const TriedFile &f) { return f.matches; }))
        d.add(kSearch, Verdict::Fail, start.library + "을(를) 찾는 곳 어디에도 없습니다");
}

bool JudgeStart(Diagnosis &d, const StartFacts &start) {
    if (!start.programThere) {
        d.add(kLoad, Verdict::Skipped, start.programName + "이(가) 없어 시작을 시험하지 못했습니다");
        return false;
    }
    if (Started(start)) {
        d.loadedFile = start.named;
        d.add(kLoad, Verdict::Pass, "불러옴: " + start.named);
        return true;
    }
    const TriedFile *last = FindFile(start, start.last);
    const std::string file = !start.atEnd.empty() ? start.atEnd : !start.last.empty() ? start.last : std::string();
    std::string text = "불러올 수 없습니다: ";
    if (last != nullptr && !last->cutShort.empty()) {
        text += last->path + ": " + last->cutShort;
        if (start.end.signal != 0 || start.end.timedOut) text += " (프로그램이 " + EndText(start.end, start.seconds) + ")";
    } else if (last != nullptr && last->special) {
        text += last->path + "은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈춥니다 (불러오던 프로세스가 " +
                EndText(start.end, start.seconds) + ")";
    } else if (!start.loaderError.empty() && (start.end.exited && !IsWindowsStatus(start.end.code))) {
        // Named by the file the loader took, unless its words begin with it.
        if (!start.last.empty() && start.loaderError.compare(0, start.last.size(), start.last) != 0) text += start.last + ": ";
        text += start.loaderError;
    } else if (start.end.exited && start.end.code == 0) {
        text += "프로그램이 시작했지만 불러온 라이브러리를 알리지 않았습니다";
    } else {
        text += (file.empty() ? std::string() : file + ": ") + "불러오던 프로세스가 " + EndText(start.end, start.seconds);
        if (!start.loaderError.empty()) text += " - " + start.loaderError;
    }
    d.add(kLoad, Verdict::Fail, text);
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
        const std::string message = object["message"].get<std::string>();
        std::size_t from = 0;
        for (std::size_t at; (at = message.find("\r\n", from)) != std::string::npos; from = at + 2)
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
