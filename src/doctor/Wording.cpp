#include "Wording.h"

#include "Judgement.h"
#include "PortText.h"
#include "PosRecords.h"

#include <cstdio>

namespace doctor {
namespace {

// A fact as text: a string as it is, a number in decimal, nothing as "".
std::string S(const Facts &f, const char *key) {
    const auto at = f.find(key);
    if (at == f.end() || at->is_null()) return {};
    if (at->is_string()) return at->get<std::string>();
    if (at->is_number_unsigned()) return std::to_string(at->get<unsigned long long>());
    if (at->is_number_integer()) return std::to_string(at->get<long long>());
    return at->dump();
}

bool B(const Facts &f, const char *key) {
    const auto at = f.find(key);
    return at != f.end() && at->is_boolean() && at->get<bool>();
}

const Facts &Sub(const Facts &f, const char *key) {
    static const Facts kNone = Facts::object();
    const auto at = f.find(key);
    return at != f.end() && at->is_object() ? *at : kNone;
}

std::string Joined(const Facts &f, const char *key, const char *separator) {
    std::string text;
    const auto at = f.find(key);
    if (at == f.end() || !at->is_array()) return text;
    for (const Facts &item : *at) text += (text.empty() ? "" : separator) + (item.is_string() ? item.get<std::string>() : item.dump());
    return text;
}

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

constexpr char kUsedText[] = " - 프로그램과 맞음, 프로그램이 이 파일을 씁니다";

// "찾는 곳 RUNPATH /sp/libzelkpos.so: ELF 64비트 x86-64 공유 라이브러리"
std::string FileLine(const Facts &f) {
    return "찾는 곳 " + S(f, "place") + " " + S(f, "path") + ": " + S(f, "format");
}

// The chosen port as the line begins: "선택한 포트 "3" (3, ttyS2): ".
std::string PortHead(const Facts &f) {
    return "선택한 포트 \"" + Shown(S(f, "port")) + "\" (" + Shown(Joined(f, "names", ", ")) + "): ";
}

// The opened port's line: its head, the device and what opening found.
std::string PortLine(const Facts &f, const std::string &found) {
    return PortHead(f) + Shown(S(f, "device")) + " " + found;
}

// "프로세스 812 (minicom), 프로세스 813 외 2개": four by name, then how many more.
std::string HoldersText(const Facts &f) {
    std::string text;
    const auto at = f.find("holders");
    if (at == f.end() || !at->is_array()) return text;
    std::size_t shown = 0;
    for (const Facts &holder : *at) {
        if (shown == 4) break;
        const std::string name = S(holder, "name");
        text += (text.empty() ? "" : ", ") + ("프로세스 " + S(holder, "pid")) + (name.empty() ? "" : " (" + Shown(name) + ")");
        ++shown;
    }
    if (at->size() > shown) text += " 외 " + std::to_string(at->size() - shown) + "개";
    return text;
}

// Why the port is what it is, from the facts the probe gathered; the
// system's own words where it gave nothing finer.
std::string PortDetail(const Facts &f) {
    const std::string why = S(f, "why"), how = S(f, "how"), device = Shown(S(f, "device")), holders = HoldersText(f);
    const auto withHolders = [&holders](const std::string &what) { return what + (holders.empty() ? "" : ": " + holders); };
    std::string detail;
    if (why == "noComNumber") detail = NoComNumberText(S(f, "device"));
    else if (why == "notPortName") detail = "\"" + Shown(S(f, "port")) + "\"은(는) 포트 이름이 아닙니다";
    else if (why == "notCharDevice") detail = device + "은(는) 직렬 장치가 아닙니다";
    else if (why == "system") detail = S(f, "error") + " (" + S(f, "systemError") + ")";
    else if (why == "notFound" || why == "open" || why == "stat") detail = device + ": " + S(f, "error");
    else if (why == "notDevice") detail = device + "은(는) 장치가 아닙니다";
    else if (why == "notSerial")
        detail = device + "은(는) 직렬 포트가 아닙니다 (" + (S(f, "kind") == "terminal" ? "터미널 " : "장치 종류 ") +
                 (S(f, "driver").empty() ? std::string("알 수 없음") : Shown(S(f, "driver"))) + ")";
    else if (why == "flock") detail = "flock: " + S(f, "error");
    else if (how == "exclusive") detail = withHolders("다른 프로그램이 독점(TIOCEXCL)하고 있습니다");
    else if (how == "open") detail = withHolders("열어 두고 있습니다");
    else if (how == "flock") detail = withHolders("다른 프로그램이 flock으로 잠갔습니다");
    else if (how == "lockFile") detail = "잠금 파일 " + S(f, "lockFile") + ": " + holders;
    else if (f.contains("group")) {
        DeviceAccess access;
        access.device = device;
        access.group = S(f, "group");
        access.gid = f.value("gid", 0u);
        access.mode = f.value("mode", 0u);
        access.user = S(f, "user");
        access.inSession = B(f, "inSession");
        access.inDatabase = B(f, "inDatabase");
        detail = NoPermissionAdvice(access);
    }
    return detail.empty() ? "" : " (" + detail + ")";
}

std::string Detail(const Facts &f) {
    return PortDetail(f);
}

std::string WindowsBits(const Facts &f) {
    const std::string bits = S(f, "bits");
    return bits == "32on64" ? "64비트 Windows에서 32비트 프로그램으로 실행 중" : bits == "64" ? "64비트 프로그램" : "32비트 Windows";
}

std::string InitAnswer(const Facts &f, const char *none) {
    std::string text = Joined(f, "messages", " / ");
    if (text.empty()) text = none;
    if (f.contains("result") && !f["result"].is_null()) text += " (결과 " + S(f, "result") + ")";
    return text;
}

// What keeps a program's file from running, by the fault's kind.
std::string ProgramFaultWords(const Facts &f) {
    const std::string kind = S(f, "fault"), detail = S(f, "detail");
    if (kind == "notExecutable") return "실행 권한이 없습니다 (권한 " + detail + ")";
    if (kind == "directory") return "디렉터리입니다";
    if (kind == "fifo") return "FIFO입니다 (보통 파일이 아닙니다)";
    if (kind == "device") return "장치 파일입니다 (보통 파일이 아닙니다)";
    if (kind == "linkLoop") return "심볼릭 링크가 고리를 이룹니다";
    if (kind == "danglingLink") return "심볼릭 링크가 가리키는 파일이 없습니다";
    if (kind == "unreadable") return "읽을 수 없습니다 (" + detail + ")";
    if (kind == "notProgram") return "실행 파일이 아닙니다 (" + detail + ")";
    if (kind == "cutShort") return detail;
    return "보통 파일이 아닙니다";
}

const std::vector<CodeWording> kTable = {
    // Stage 1: the system, the program, the loader's search and each file it tried.
    {"windows.version", {"windows", "major", "minor", "build", "servicePack", "bits"},
     [](const Facts &f) { return S(f, "windows") + " (" + WindowsBits(f) + "): 이 프로그램들은 Windows 7 SP1 이상을 지원합니다"; }},
    {"windows.unsupported", {"windows", "major", "minor", "build", "servicePack", "bits"},
     [](const Facts &f) {
         return S(f, "windows") + " (" + WindowsBits(f) +
                "): 이 프로그램들은 Windows 7 SP1 이상을 지원합니다. 이 Windows에서는 지원하지 않습니다";
     }},
    {"windows.unknown", {"bits"}, [](const Facts &f) { return "Windows 버전을 알 수 없습니다 (" + WindowsBits(f) + ")"; }},
    {"program.missing", {"programName", "program"},
     [](const Facts &f) {
         return S(f, "programName") + "을(를) 찾을 수 없습니다: " + S(f, "program") +
                " (진단 프로그램은 프로그램과 같은 폴더에서 그 시작을 시험합니다)";
     }},
    {"program.notRunnable", {"programName", "program", "fault", "detail"},
     [](const Facts &f) { return S(f, "programName") + "을(를) 실행할 수 없습니다: " + S(f, "program") + ": " + ProgramFaultWords(f); }},
    {"program.pathTooLong", {"limit"},
     [](const Facts &f) {
         return "설치 폴더의 경로가 " + S(f, "limit") +
                "바이트보다 길어 시스템이 프로그램의 위치를 알려 주지 않습니다: 로더도 $ORIGIN을 풀지 못해 프로그램이 같은 폴더의 "
                "라이브러리를 찾지 못합니다. 더 짧은 경로에 설치하십시오";
     }},
    {"program.linkedElsewhere", {"program", "target"},
     [](const Facts &f) {
         return S(f, "program") + "은(는) 다른 폴더의 " + S(f, "target") +
                "을(를) 가리키는 링크입니다: 로더는 그 폴더에서 라이브러리를 찾으므로, 설치 폴더의 다른 프로그램과 다른 파일을 쓸 수 있습니다";
     }},
    {"program.script", {"program", "runs"},
     [](const Facts &f) { return S(f, "program") + "은(는) 스크립트입니다: 이 스크립트가 실행하는 " + S(f, "runs") + "을(를) 시험합니다"; }},
    {"program.found", {"program", "architecture"},
     [](const Facts &f) {
         const std::string architecture = S(f, "architecture");
         return "프로그램: " + S(f, "program") + (architecture.empty() ? "" : " (" + architecture + ")");
     }},
    {"loader.untraced", {"end"},
     [](const Facts &f) { return "로더가 프로그램의 시작을 기록하지 않았습니다 (" + EndWords(Sub(f, "end")) + ")"; }},
    {"search.place", {"place", "dirs"}, [](const Facts &f) { return "찾는 곳 " + S(f, "place") + " " + S(f, "dirs"); }},
    {"search.placeWithout", {"place", "dir", "library"},
     [](const Facts &f) { return "찾는 곳 " + S(f, "place") + " " + S(f, "dir") + ": " + S(f, "library") + " 없음"; }},
    {"search.placeAbsent", {"place"}, [](const Facts &f) { return "찾는 곳 " + S(f, "place") + ": 로더가 건너뜀 (없는 디렉터리)"; }},
    {"library.used", {"place", "path", "format", "matches", "preload"}, [](const Facts &f) { return FileLine(f) + kUsedText; }},
    {"library.hidden", {"place", "path", "format", "matches"},
     [](const Facts &f) { return FileLine(f) + " - 앞의 파일에 가려 쓰이지 않음"; }},
    {"library.preloaded", {"place", "path", "format", "matches"},
     [](const Facts &f) { return FileLine(f) + " - 로더가 검색 전에 미리 불러옵니다"; }},
    {"library.blocksLoader", {"place", "path", "format", "matches"},
     [](const Facts &f) { return FileLine(f) + " - 로더가 이 파일을 열고 기다리며 멈춥니다"; }},
    {"library.locked", {"place", "path", "format", "matches", "lockedBy"},
     [](const Facts &f) { return FileLine(f) + " - " + S(f, "lockedBy"); }},
    {"library.cutShort", {"place", "path", "format", "matches", "cutShort"},
     [](const Facts &f) { return FileLine(f) + " - 로더가 이 파일을 골라 불러오다 멈춥니다 (" + S(f, "cutShort") + ")"; }},
    {"library.wrongKind", {"place", "path", "format", "matches", "kind"},
     [](const Facts &f) { return FileLine(f) + " - 이름은 DLL이지만 " + S(f, "kind") + "입니다: 프로그램이 불러올 수 없습니다"; }},
    {"library.refused", {"place", "path", "format", "matches", "why"},
     [](const Facts &f) {
         const std::string why = S(f, "why");
         return FileLine(f) + " - 로더가 여기서 멈춥니다" + (why.empty() || why == S(f, "format") ? "" : " (" + why + ")");
     }},
    {"library.unopened", {"place", "path", "format", "matches"},
     [](const Facts &f) { return FileLine(f) + " - 로더가 열지 못해 건너뜁니다"; }},
    {"library.otherArchitecture", {"place", "path", "format", "matches", "why", "programArchitecture"},
     [](const Facts &f) {
         return FileLine(f) + " - 로더가 건너뜁니다 (" + S(f, "why") + ", 프로그램은 " + S(f, "programArchitecture") + ")";
     }},
    {"library.stoppedAt", {"place", "path", "format", "matches"},
     [](const Facts &f) { return FileLine(f) + " - 로더가 여기서 멈춥니다"; }},
    {"library.passedOver", {"place", "path", "format", "matches"},
     [](const Facts &f) { return FileLine(f) + " - 로더가 건너뜁니다"; }},
    {"library.nowhere", {"library"}, [](const Facts &f) { return S(f, "library") + "을(를) 찾는 곳 어디에도 없습니다"; }},
    {"library.unsearched", {"place", "path", "format", "advice"},
     [](const Facts &f) { return S(f, "place") + " " + S(f, "path") + ": " + S(f, "format") + " - " + S(f, "advice"); }},

    // Stage 2: the programs' start, and the build of the library it took.
    {"start.noProgram", {"programName"},
     [](const Facts &f) { return S(f, "programName") + "이(가) 없어 시작을 시험하지 못했습니다"; }},
    {"start.loaded", {"path"}, [](const Facts &f) { return "불러옴: " + S(f, "path"); }},
    {"start.cutShort", {"path", "cutShort", "end"},
     [](const Facts &f) {
         const Facts &end = Sub(f, "end");
         return "불러올 수 없습니다: " + S(f, "path") + ": " + S(f, "cutShort") +
                (end.contains("signal") || B(end, "timedOut") ? " (프로그램이 " + EndWords(end) + ")" : "");
     }},
    {"start.blocked", {"path", "end"},
     [](const Facts &f) {
         return "불러올 수 없습니다: " + S(f, "path") + "은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈춥니다 (불러오던 프로세스가 " +
                EndWords(Sub(f, "end")) + ")";
     }},
    {"start.loaderRefused", {"path", "loaderError"},
     [](const Facts &f) {
         // Named by the file the loader took, unless its words begin with it.
         const std::string path = S(f, "path"), error = S(f, "loaderError");
         return "불러올 수 없습니다: " + (!path.empty() && error.compare(0, path.size(), path) != 0 ? path + ": " : std::string()) + error;
     }},
    {"start.silent", {}, [](const Facts &) { return std::string("불러올 수 없습니다: 프로그램이 시작했지만 불러온 라이브러리를 알리지 않았습니다"); }},
    {"start.ended", {"path", "end", "loaderError"},
     [](const Facts &f) {
         const std::string path = S(f, "path"), error = S(f, "loaderError");
         return "불러올 수 없습니다: " + (path.empty() ? std::string() : path + ": ") + "불러오던 프로세스가 " + EndWords(Sub(f, "end")) +
                (error.empty() ? "" : " - " + error);
     }},
    {"library.identity", {"path", "size", "modified", "sha256", "soname", "companyName", "productName", "fileVersion"},
     [](const Facts &f) {
         std::string modified = S(f, "modified");
         if (modified.size() == 20) modified = modified.substr(0, 10) + " " + modified.substr(11, 8) + " UTC";
         std::string text = "라이브러리 파일 " + S(f, "path") + ": " + S(f, "size") + "바이트, 수정 " + modified + ", SHA-256 " + S(f, "sha256");
         if (f.contains("soname")) text += ", SONAME " + (f["soname"].is_null() ? std::string("없음") : S(f, "soname"));
         if (f.contains("fileVersion")) {
             if (f["fileVersion"].is_null()) return text + ", 버전 정보 없음";
             text += ", 회사 " + S(f, "companyName") + ", 제품 " + S(f, "productName") + ", 파일 버전 " + S(f, "fileVersion");
         }
         return text;
     }},
    {"library.unreadable", {"path", "why"}, [](const Facts &f) { return "라이브러리 파일 " + S(f, "path") + "을(를) 읽을 수 없습니다: " + S(f, "why"); }},
    {"start.dllMissing", {"needer", "dll", "refusal"},
     [](const Facts &f) {
         const std::string refusal = S(f, "refusal");
         return S(f, "needer") + "에 필요한 " + S(f, "dll") + "을(를) " + (refusal.empty() ? "찾을 수 없습니다" : "쓸 수 없습니다: " + refusal);
     }},
    {"window.loads", {"programName", "program", "library"},
     [](const Facts &f) {
         return "창 프로그램 " + S(f, "programName") + ": 필요한 라이브러리를 모두 찾았습니다" +
                (S(f, "library").empty() ? std::string() : " (" + S(f, "library") + ")");
     }},
    {"window.loaderRefused", {"programName", "program", "loaderError"},
     [](const Facts &f) { return "창 프로그램 " + S(f, "programName") + "이(가) 시작되지 않습니다: " + S(f, "loaderError"); }},
    {"window.libraryMissing", {"programName", "program", "library"},
     [](const Facts &f) {
         return "창 프로그램 " + S(f, "programName") + "이(가) 시작되지 않습니다: " + S(f, "library") + "을(를) 찾을 수 없습니다";
     }},
    {"window.unbound", {"programName", "program", "symbol"},
     [](const Facts &f) {
         return "창 프로그램 " + S(f, "programName") + "이(가) 시작되지 않습니다: " + S(f, "symbol") + "을(를) 묶을 수 없습니다";
     }},
    {"window.script", {"programName", "program"},
     [](const Facts &f) {
         return "창 프로그램 " + S(f, "programName") + "은(는) 스크립트여서 그 라이브러리를 확인하지 못했습니다: " + S(f, "program");
     }},
    {"window.dllMissing", {"programName", "program", "needer", "dll", "refusal"},
     [](const Facts &f) {
         const std::string refusal = S(f, "refusal");
         return "창 프로그램 " + S(f, "programName") + "이(가) 시작되지 않습니다: " + S(f, "needer") + "에 필요한 " + S(f, "dll") + "을(를) " +
                (refusal.empty() ? "찾을 수 없습니다" : "쓸 수 없습니다: " + refusal);
     }},
    {"window.absent", {"programName", "program"},
     [](const Facts &f) {
         return "창 프로그램 " + S(f, "programName") + "이(가) 없어 그 라이브러리를 확인하지 못했습니다: " + S(f, "program");
     }},
    {"window.notChecked", {"programName", "program", "end"},
     [](const Facts &f) {
         return "창 프로그램 " + S(f, "programName") + "의 라이브러리를 확인하지 못했습니다 (로더가 " + EndWords(Sub(f, "end")) + ")";
     }},
    {"start.notRunnable", {"programName"},
     [](const Facts &f) { return S(f, "programName") + "을(를) 실행할 수 없어 시작을 시험하지 못했습니다"; }},
    {"start.libraryExited", {"path", "end"},
     [](const Facts &f) {
         return "불러올 수 없습니다: " + S(f, "path") + ": 라이브러리가 초기화하면서 프로세스를 끝냈습니다 (" + EndWords(Sub(f, "end")) +
                "). 프로그램은 명령을 하지 못하고 끝납니다";
     }},
    {"start.endsBadly", {"path", "end", "finishing"},
     [](const Facts &f) {
         const std::string path = S(f, "path"), finishing = S(f, "finishing");
         return "불러옴: " + path + " - 그러나 프로그램이 끝날 때 " +
                (finishing.empty()   ? std::string()
                 : finishing == path ? std::string("라이브러리를 마무리하던 중 ")
                                     : finishing + "을(를) 마무리하던 중 ") +
                EndWords(Sub(f, "end")) +
                ". 명령은 되지만 스크립트는 실패로 읽습니다";
     }},

    // Stage 3: the entry points.
    {"entry.notChecked", {}, [](const Facts &) { return std::string("라이브러리를 불러오지 못해 확인하지 못했습니다"); }},
    {"entry.forwardMissing", {"name", "forwardedTo"},
     [](const Facts &f) {
         return S(f, "name") + " 없음: " + S(f, "forwardedTo") + "(으)로 넘겨지는데 그 DLL을 찾을 수 없습니다 (프로그램이 시작되지 않습니다)";
     }},
    {"entry.decoratedOnly", {"name", "decorated"},
     [](const Facts &f) {
         return S(f, "name") + " 없음: 장식된 이름 " + S(f, "decorated") + "으로만 있습니다 (프로그램은 장식 없는 이름으로 가져옵니다)";
     }},
    {"entry.missing", {"name"}, [](const Facts &f) { return S(f, "name") + " 없음: 프로그램이 시작되지 않습니다"; }},
    {"entry.notFunction", {"name", "kind"},
     [](const Facts &f) {
         return S(f, "name") + "이(가) 함수가 아닙니다 (" + (S(f, "kind") == "data" ? "데이터" : "실행할 수 없는 것") +
                "): 프로그램이 부르면 죽습니다";
     }},
    {"entry.present", {"name", "forwardedTo", "boundTo", "library"},
     [](const Facts &f) {
         // The file it binds to is named where it is not the library loaded.
         const std::string forwarded = S(f, "forwardedTo"), boundTo = S(f, "boundTo"), library = S(f, "library");
         return S(f, "name") + " 있음" + (forwarded.empty() ? "" : " (" + forwarded + "(으)로 넘겨짐)") +
                (!boundTo.empty() && !library.empty() && boundTo != library ? " (" + boundTo + ")" : "");
     }},
    {"entry.helperUnbound", {"symbol"},
     [](const Facts &f) {
         return "라이브러리가 쓰는 " + S(f, "symbol") + "을(를) 어디서도 찾을 수 없습니다: 프로그램은 이를 처음 부를 때 묶으므로 시작은 됩니다";
     }},
    {"library.standIn", {}, [](const Facts &) { return std::string("이 프로젝트의 대역(stand-in) 라이브러리입니다"); }},
    {"library.notStandIn", {}, [](const Facts &) { return std::string("대역이 아닌 다른 라이브러리입니다"); }},

    // Stage 4: code page 949.
    {"codepage.noConverter", {}, [](const Facts &) { return std::string(signpad::kNoConverterText); }},
    {"codepage.wrongBytes", {}, [](const Facts &) { return std::string("코드페이지 949 변환이 다른 바이트를 냅니다 (똠 -> 8C 63이어야 함)"); }},
    {"codepage.converts", {}, [](const Facts &) { return std::string("코드페이지 949 변환 가능 (똠 -> 8C 63)"); }},
    {"codepage.ansi949", {"codePage"}, [](const Facts &f) { return "시스템 ANSI 코드페이지 " + S(f, "codePage"); }},
    {"codepage.ansiOther", {"codePage"},
     [](const Facts &f) {
         return "시스템 ANSI 코드페이지 " + S(f, "codePage") +
                ": 949여야 합니다. 라이브러리가 서명 디렉터리와 서명이미지.bmp의 이름을 이 코드페이지로 "
                "다루어 창이 그림을 찾지 못합니다. 제어판 > 국가 또는 지역 > 관리자 옵션에서 " +
                (S(f, "codePage") == "65001" ? std::string("시스템 로캘 변경의 'Beta: 세계 언어 지원을 위해 Unicode UTF-8 사용'"
                                                           "(Use Unicode UTF-8 for worldwide language support)을 끄고 ")
                                             : std::string()) +
                "유니코드를 지원하지 않는 프로그램용 언어(Language for non-Unicode programs)를 한국어(대한민국)로 "
                "바꾼 뒤 다시 시작하십시오";
     }},

    // Stage 5: the signature directory.
    {"signDir.noCurrentDir", {}, [](const Facts &) { return std::string("현재 디렉터리를 알 수 없습니다 (지워졌습니까?)"); }},
    {"signDir.notMade", {"dir"}, [](const Facts &f) { return "ERR: 디렉토리 생성실패 [" + S(f, "dir") + "]"; }},
    {"signDir.notWritable", {"dir", "why"},
     [](const Facts &f) { return "서명 디렉터리에 쓸 수 없습니다: " + S(f, "dir") + ": " + S(f, "why"); }},
    {"signDir.notPassable", {"dir", "unnamed"},
     [](const Facts &f) {
         return "서명 디렉터리의 경로를 라이브러리에 넘길 수 없습니다: " + S(f, "dir") + ": " + S(f, "unnamed") +
                ". 한글과 영문만으로 된 경로에 설치하십시오";
     }},
    {"signDir.ready", {"dir"}, [](const Facts &f) { return "서명 디렉터리를 만들고 쓸 수 있습니다: " + S(f, "dir"); }},
    {"signDir.shortName", {},
     [](const Facts &) { return std::string("경로에 시스템 코드페이지로 나타낼 수 없는 글자가 있어 라이브러리에는 짧은 이름(8.3)으로 넘깁니다"); }},

    // Stage 6: the serial ports and the chosen one.
    {"port.noneListed", {}, [](const Facts &) { return std::string("이 컴퓨터의 직렬 포트: 없음"); }},
    {"port.listed", {"name", "device"},
     [](const Facts &f) {
         const std::string device = S(f, "device");
         return "직렬 포트 " + Shown(S(f, "name")) + ": " + (device.empty() ? std::string("장치 이름 없음") : device);
     }},
    {"port.notOpened", {"port", "names", "listed"},
     [](const Facts &f) { return PortHead(f) + (B(f, "listed") ? "목록에 있음" : "목록에 없음") + " (포트는 열어 보지 않습니다)"; }},
    {"port.staleLock", {"port", "names", "lockFile", "pid"},
     [](const Facts &f) {
         return PortHead(f) + "잠금 파일 " + S(f, "lockFile") + "은(는) 오래된 것입니다 (프로세스 " + S(f, "pid") + " 없음): 지워도 됩니다";
     }},
    {"port.lockUnclear", {"port", "names", "lockFile", "bytes"},
     [](const Facts &f) {
         const std::string bytes = S(f, "bytes");
         return PortHead(f) + "잠금 파일 " + S(f, "lockFile") + "이(가) 어느 프로세스의 것인지 알 수 없습니다 (내용: " +
                (bytes.empty() ? std::string("비어 있거나 읽을 수 없음") : bytes) +
                "): 이 포트를 쓰는 프로그램이 없는지 확인하기 전에는 지우지 마십시오";
     }},
    {"port.free", {"port", "names", "device"},
     [](const Facts &f) { return PortLine(f, "열었다가 닫았습니다: 다른 프로그램이 쓰고 있지 않습니다 (아무것도 보내지 않았습니다)"); }},
    {"port.absent", {"port", "names", "device", "why", "systemError", "error", "kind", "driver", "ports"},
     [](const Facts &f) {
         const std::string list = Joined(f, "ports", ", ");
         return PortLine(f, "이 컴퓨터에 없습니다" + Detail(f) + ". 있는 포트: " + (list.empty() ? std::string("없음") : Shown(list)) +
                                ". 패드 어댑터의 이름이 붙은 포트를 고르십시오. 목록에 어댑터가 없으면 어댑터를 꽂고 드라이버를 "
                                "설치하십시오"
#ifdef _WIN32
                                " (장치 관리자 > 포트(COM 및 LPT))"
#endif
         );
     }},
    {"port.inUse", {"port", "names", "device", "how", "holders", "lockFile", "why", "systemError", "error"},
     [](const Facts &f) {
         return PortLine(f, "다른 프로그램이 쓰고 있습니다" + Detail(f) + ". POS 프로그램처럼 이 포트를 여는 프로그램을 닫고 다시 시도하십시오");
     }},
    {"port.noPermission", {"port", "names", "device", "group", "gid", "mode", "user", "inSession", "inDatabase"},
     [](const Facts &f) { return PortLine(f, "열 권한이 없습니다" + Detail(f)); }},
    {"port.unknown", {"port", "names", "device", "why", "systemError", "error"}, [](const Facts &f) { return PortLine(f, "열 수 없습니다" + Detail(f)); }},
    {"port.unconfirmed", {"port", "names", "device", "uncheckedPids", "lockUnclear"},
     [](const Facts &f) {
         const std::size_t unchecked = f.contains("uncheckedPids") && f["uncheckedPids"].is_array() ? f["uncheckedPids"].size() : 0;
         std::string why;
         if (unchecked > 0) why = "이 사용자가 열린 파일을 볼 수 없는 프로세스 " + std::to_string(unchecked) + "개";
         if (B(f, "lockUnclear")) why += (why.empty() ? "" : ", ") + std::string("어느 프로세스의 것인지 알 수 없는 잠금 파일");
         return PortLine(f, "열었다가 닫았습니다: 쓰고 있는 프로그램을 찾지 못했지만 다 확인하지는 못했습니다 (" + why + ")" +
                                (unchecked > 0 ? ". 관리자(root)로 다시 실행하면 모든 프로세스를 확인합니다" : ""));
     }},

    // Stage 7: the console's own initialisation.
    {"init.notAsked", {}, [](const Facts &) { return std::string("초기화는 --init으로 시험합니다"); }},
    {"init.notLoaded", {}, [](const Facts &) { return std::string("프로그램이 라이브러리를 불러오지 못해 초기화를 시험하지 못했습니다"); }},
    {"init.notCallable", {}, [](const Facts &) { return std::string("ZELK_POS_TRANS을(를) 부를 수 없어 초기화를 시험하지 못했습니다"); }},
    {"init.succeeded", {"result", "messages"}, [](const Facts &f) { return InitAnswer(f, "초기화 성공"); }},
    {"init.refused", {"result", "messages"}, [](const Facts &f) { return InitAnswer(f, "초기화 실패"); }},
    {"init.ended", {"end"}, [](const Facts &f) { return "초기화하던 프로그램이 " + EndWords(Sub(f, "end")); }},
    {"init.endsBadly", {"end"},
     [](const Facts &f) { return "초기화한 뒤 프로그램이 끝날 때 " + EndWords(Sub(f, "end")) + ": 스크립트는 초기화를 실패로 읽습니다"; }},
    {"init.portInUse", {},
     [](const Facts &) { return std::string("6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다"); }},
    {"init.portAbsent", {},
     [](const Facts &) { return std::string("6단계에서 포트가 이 컴퓨터에 없었습니다: 초기화 실패의 원인일 가능성이 큽니다"); }},
};

} // namespace

const std::vector<CodeWording> &WordingTable() {
    return kTable;
}

const CodeWording *FindWording(const std::string &code) {
    for (const CodeWording &row : kTable)
        if (code == row.code) return &row;
    return nullptr;
}

std::string Worded(const Finding &finding) {
    const CodeWording *row = FindWording(finding.code);
    // A code without a row is the doctor's own slip; the line still says
    // what was found rather than nothing.
    if (row == nullptr) return finding.code + " " + finding.facts.dump(-1, ' ', false, Facts::error_handler_t::replace);
    return row->words(finding.facts);
}

Facts EndFacts(const ProgramEnd &end, int seconds) {
    Facts facts = Facts::object();
    facts["started"] = end.started;
    if (!end.started) {
        facts["error"] = end.startError;
    } else if (end.timedOut) {
        facts["timedOut"] = true;
        facts["seconds"] = seconds;
    } else if (end.signal != 0) {
        facts["signal"] = SignalName(end.signal);
        facts["signalNumber"] = end.signal;
    } else if (end.exited) {
        facts["exitCode"] = end.code;
        if (IsWindowsStatus(end.code)) facts["windowsStatus"] = Hex(end.code);
    }
    return facts;
}

std::string EndWords(const Facts &end) {
    if (!B(end, "started")) return S(end, "error");
    if (B(end, "timedOut")) return S(end, "seconds") + "초 안에 끝나지 않아 멈췄습니다";
    if (end.contains("signal")) return S(end, "signal") + " 시그널로 죽었습니다";
    if (end.contains("windowsStatus")) return WindowsStatusText(end["exitCode"].get<long long>()) + "(으)로 끝났습니다";
    if (end.contains("exitCode")) return "상태 " + S(end, "exitCode") + "(으)로 끝났습니다";
    return "어떻게 끝났는지 알 수 없습니다";
}

std::string EndText(const ProgramEnd &end, int seconds) {
    return EndWords(EndFacts(end, seconds));
}

} // namespace doctor
