#include "Wording.h"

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

} // namespace

std::string EndText(const ProgramEnd &end, int seconds) {
    if (!end.started) return end.startError;
    if (end.timedOut) return std::to_string(seconds) + "초 안에 끝나지 않아 멈췄습니다";
    if (end.signal != 0) return SignalName(end.signal) + " 시그널로 죽었습니다";
    if (end.exited && IsWindowsStatus(end.code)) return WindowsStatusText(end.code) + "(으)로 끝났습니다";
    if (end.exited) return "상태 " + std::to_string(end.code) + "(으)로 끝났습니다";
    return "어떻게 끝났는지 알 수 없습니다";
}

std::string NoConsoleText(const StartFacts &start) {
    return start.programName + "을(를) 찾을 수 없습니다: " + start.program + " (진단 프로그램은 프로그램과 같은 폴더에서 그 시작을 시험합니다)";
}

std::string ProgramText(const StartFacts &start) {
    return "프로그램: " + start.program + (start.programFormat.empty() ? "" : " (" + start.programFormat + ")");
}

std::string UntracedText(const StartFacts &start) {
    return "로더가 프로그램의 시작을 기록하지 않았습니다 (" + EndText(start.end, start.seconds) + ")";
}

std::string PlaceText(const SearchedPlace &place) {
    return "찾는 곳 " + place.place + (place.dirs.empty() ? std::string(": 로더가 건너뜀 (없는 디렉터리)") : " " + place.dirs);
}

std::string FileText(FileFate fate, const TriedFile &file, const StartFacts &start) {
    const std::string line = "찾는 곳 " + file.place + " " + file.path + ": " + file.format;
    switch (fate) {
    case FileFate::Hidden: return line + " - 앞의 파일에 가려 쓰이지 않음";
    case FileFate::PreloadUsed: return line + kUsedText;
    case FileFate::Preloaded: return line + " - 로더가 검색 전에 미리 불러옵니다";
    case FileFate::Waits: return line + " - 로더가 이 파일을 열고 기다리며 멈춥니다";
    case FileFate::Locked: return line + " - " + file.locked;
    case FileFate::TakenCutShort: return line + " - 로더가 이 파일을 골라 불러오다 멈춥니다 (" + file.cutShort + ")";
    case FileFate::OtherKind: return line + " - 이름은 DLL이지만 " + file.otherKind + "입니다: 프로그램이 불러올 수 없습니다";
    case FileFate::Refused:
        return line + " - 로더가 여기서 멈춥니다" + (file.refuseWhy == file.format ? "" : " (" + file.refuseWhy + ")");
    case FileFate::Unopened: return line + " - 로더가 열지 못해 건너뜁니다";
    case FileFate::Skipped: return line + " - 로더가 건너뜁니다 (" + file.skipWhy + ", 프로그램은 " + start.programFormat + ")";
    case FileFate::Taken: return line + kUsedText;
    case FileFate::StoppedAt: return line + " - 로더가 여기서 멈춥니다";
    case FileFate::PassedOver: return line + " - 로더가 건너뜁니다";
    }
    return line;
}

std::string NowhereText(const StartFacts &start) {
    return start.library + "을(를) 찾는 곳 어디에도 없습니다";
}

std::string StartText(StartFate fate, const StartFacts &start) {
    const std::string ended = EndText(start.end, start.seconds);
    switch (fate) {
    case StartFate::NoConsole: return start.programName + "이(가) 없어 시작을 시험하지 못했습니다";
    case StartFate::Started: return "불러옴: " + start.named;
    case StartFate::CutShort: {
        std::string cut;
        for (const TriedFile &file : start.files)
            if (file.path == start.last) cut = file.cutShort;
        return "불러올 수 없습니다: " + start.last + ": " + cut +
               (start.end.signal != 0 || start.end.timedOut ? " (프로그램이 " + ended + ")" : "");
    }
    case StartFate::Waits:
        return "불러올 수 없습니다: " + start.last + "은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈춥니다 (불러오던 프로세스가 " + ended + ")";
    case StartFate::LoaderRefused:
        // Named by the file the loader took, unless its words begin with it.
        return "불러올 수 없습니다: " +
               (!start.last.empty() && start.loaderError.compare(0, start.last.size(), start.last) != 0 ? start.last + ": " : std::string()) +
               start.loaderError;
    case StartFate::Silent: return "불러올 수 없습니다: 프로그램이 시작했지만 불러온 라이브러리를 알리지 않았습니다";
    case StartFate::Ended: {
        const std::string file = !start.atEnd.empty() ? start.atEnd : start.last;
        return "불러올 수 없습니다: " + (file.empty() ? std::string() : file + ": ") + "불러오던 프로세스가 " + ended +
               (start.loaderError.empty() ? "" : " - " + start.loaderError);
    }
    }
    return {};
}

} // namespace doctor
