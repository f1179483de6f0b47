#include "Stages.h"

#include "AnsiCodePage.h"
#include "BinaryFormat.h"
#include "Codepage.h"
#include "FileSystem.h"
#include "Files.h"
#include "Judgement.h"
#include "Loader.h"
#include "ProgramRun.h"
#include "ProgramTrial.h"
#include "PortProbe.h"
#include "PosRecords.h"
#include "SerialPorts.h"
#include "USignPad.h"
#include "Unsearched.h"
#ifdef _WIN32
#include "SystemFolders_win.h"
#include "WindowsVersion_win.h"
#endif

#include <algorithm>
#include <cstdio>
#include <functional>

namespace doctor {
namespace {

#ifdef _WIN32
// Stage 1 on Windows: the system the programs run on, and whether it is one
// they support.
void CheckWindowsVersion(Diagnosis &d) {
    const WindowsVersion windows = RunningWindows();
    const std::string bits = RunsUnderWow64()                      ? "64비트 Windows에서 32비트 프로그램으로 실행 중"
                             : sizeof(void *) == 8                   ? "64비트 프로그램"
                                                                     : "32비트 Windows";
    if (!windows.known) {
        d.add(kSearch, Verdict::Info, "Windows 버전을 알 수 없습니다 (" + bits + ")");
        return;
    }
    d.add(kSearch, windows.supported ? Verdict::Info : Verdict::Fail,
          windows.text + " (" + bits + "): 이 프로그램들은 Windows 7 SP1 이상을 지원합니다" +
              (windows.supported ? "" : ". 이 Windows에서는 지원하지 않습니다"));
}
#endif

// Stage 1 again, where the programs' loader never looks: the reason it is
// not found, when no usable library was.
void CheckUnsearched(Diagnosis &d) {
    const bool found = std::any_of(d.candidates.begin(), d.candidates.end(),
                                   [](const Candidate &c) { return c.used && c.cutShort.empty(); });
    for (const UnsearchedPlace &place : UnsearchedPlaces(LibraryFileName())) {
        if (!Exists(place.file)) continue;
        BinaryFormat format;
        std::string why;
        const std::string what = ReadBinaryFormat(place.file, format, why) ? format.text : why;
        d.add(kSearch, found ? Verdict::Info : Verdict::Fail,
              place.place + " " + place.dir + signpad::kPathSeparator + LibraryFileName() + ": " + what + " - " + place.advice);
    }
}

void CheckCodepage(Diagnosis &d) {
    std::string bytes;
    // An extended syllable: code page 949 has it, plain EUC-KR does not.
    if (!signpad::Cp949Available()) {
        d.add(kCodepage, Verdict::Fail, signpad::kNoConverterText);
    } else if (!signpad::Utf8ToCp949("똠", bytes) || bytes != "\x8C\x63") {
        d.add(kCodepage, Verdict::Fail, "코드페이지 949 변환이 다른 바이트를 냅니다 (똠 -> 8C 63이어야 함)");
    } else {
        d.add(kCodepage, Verdict::Pass, "코드페이지 949 변환 가능 (똠 -> 8C 63)");
    }
}

// Stage 4 on Windows: the library takes the directory and names the bitmap
// in the system's ANSI code page; only under 949 is that the name the window
// opens.
void CheckAnsiCodePage(Diagnosis &d) {
    const std::optional<unsigned> ansi = AnsiCodePage();
    if (!ansi) return;
    const std::string line = "시스템 ANSI 코드페이지 " + std::to_string(*ansi);
    if (*ansi == 949) {
        d.add(kCodepage, Verdict::Pass, line);
        return;
    }
    d.add(kCodepage, Verdict::Fail,
          line + ": 949여야 합니다. 라이브러리가 서명 디렉터리와 서명이미지.bmp의 이름을 이 코드페이지로 "
                 "다루어 창이 그림을 찾지 못합니다. 제어판 > 국가 또는 지역 > 관리자 옵션에서 " +
              (*ansi == 65001 ? std::string("시스템 로캘 변경의 'Beta: 세계 언어 지원을 위해 Unicode UTF-8 사용'"
                                            "(Use Unicode UTF-8 for worldwide language support)을 끄고 ")
                              : std::string()) +
              "유니코드를 지원하지 않는 프로그램용 언어(Language for non-Unicode programs)를 한국어(대한민국)로 "
              "바꾼 뒤 다시 시작하십시오");
}

// Stage 5: the directory the link makes before a signature, and a probe
// file in it; the bitmap is never touched.
void CheckSignDir(Diagnosis &d) {
    const std::string dir = signpad::SignDataDir();
    if (dir == "SignData") {
        d.add(kSignDir, Verdict::Fail, "현재 디렉터리를 알 수 없습니다 (지워졌습니까?)");
        return;
    }
    bool made = false;
    if (!signpad::IsDirectory(dir)) {
        if (!signpad::MakeDirectory(dir)) {
            d.add(kSignDir, Verdict::Fail, "ERR: 디렉토리 생성실패 [" + dir + "]");
            return;
        }
        made = true;
    }
    std::string why;
    const bool written = ProbeWrite(dir, why);
    // The path as the link hands it to the library: in the system's code
    // page, else by its short name, which only exists while the folder does.
    std::string libraryDir, unnamed;
    bool shortened = false;
    const bool passed = signpad::ToLibraryPath(dir, libraryDir, unnamed, &shortened);
    if (made) RemoveEmptyDirectory(dir); // leave the directory as it was found
    if (!written) {
        d.add(kSignDir, Verdict::Fail, "서명 디렉터리에 쓸 수 없습니다: " + dir + ": " + why);
        return;
    }
    if (!passed) {
        d.add(kSignDir, Verdict::Fail, "서명 디렉터리의 경로를 라이브러리에 넘길 수 없습니다: " + dir + ": " + unnamed +
                                           ". 한글과 영문만으로 된 경로에 설치하십시오");
        return;
    }
    d.add(kSignDir, Verdict::Pass, "서명 디렉터리를 만들고 쓸 수 있습니다: " + dir);
    if (shortened)
        d.add(kSignDir, Verdict::Info, "경로에 시스템 코드페이지로 나타낼 수 없는 글자가 있어 라이브러리에는 짧은 이름(8.3)으로 넘깁니다");
}

// Stage 6: the machine's ports with their devices, and the chosen one,
// opened and closed again unless the till wants it left alone. Information
// only: the library opens the port itself.
void CheckPorts(Diagnosis &d, const std::string &port, bool open) {
    d.ports = SerialPorts();
    if (d.ports.empty()) d.add(kPorts, Verdict::Info, "이 컴퓨터의 직렬 포트: 없음");
    for (const SerialPort &serial : d.ports)
        d.add(kPorts, Verdict::Info,
              "직렬 포트 " + serial.name + ": " + (serial.device.empty() ? std::string("장치 이름 없음") : serial.device));
    const std::vector<std::string> names = PortNames(port);
    const bool listed = std::any_of(names.begin(), names.end(), [&d](const std::string &name) {
        return std::any_of(d.ports.begin(), d.ports.end(), [&name](const SerialPort &p) { return p.name == name; });
    });
    std::string aliases;
    for (const std::string &name : names) aliases += (aliases.empty() ? "" : ", ") + name;
    const std::string head = "선택한 포트 \"" + port + "\" (" + aliases + "): ";
    if (!open) {
        d.add(kPorts, Verdict::Info, head + (listed ? "목록에 있음" : "목록에 없음") + " (포트는 열어 보지 않습니다)");
        return;
    }
    const PortProbe probe = ProbePort(port, d.ports);
    d.portState = PortStateName(probe.state);
    for (const std::string &note : probe.notes) d.add(kPorts, Verdict::Info, head + note);
    d.add(kPorts, Verdict::Info, head + probe.device + " " + PortProbeText(probe, d.ports));
}

// Stage 7: the console's own initialisation, in a child, read from its
// JSON: a library that crashes or hangs in it leaves the report whole.
void CheckInit(Diagnosis &d, const std::string &port) {
    constexpr int kInitSeconds = 60;
    InitFacts init;
    init.ran = true;
    init.seconds = kInitSeconds;
    ProgramRun run;
    run.program = ConsolePath();
    run.args = {"--json", "init", "--", port};
    run.seconds = kInitSeconds;
    init.end = RunProgram(run);
    ReadInitJson(init.end.out, init);
    // What the library printed is not the report.
    const std::size_t json = init.end.out.rfind("\n{");
    std::string passOn = init.end.out.substr(0, json == std::string::npos ? (init.readable ? 0 : init.end.out.size()) : json + 1);
    passOn += init.end.err;
    if (!passOn.empty()) std::fwrite(passOn.data(), 1, passOn.size(), stderr);
    JudgeInit(d, init);
}

} // namespace

Diagnosis Diagnose(const Options &options, std::function<void(const Check &)> onCheck) {
    Diagnosis d;
    d.onCheck = std::move(onCheck);
    d.port = options.port;
#ifdef _WIN32
    CheckWindowsVersion(d);
#endif
    const StartFacts start = TryStart();
    JudgeSearch(d, start);
    CheckUnsearched(d);
    const bool started = JudgeStart(d, start);
    const BindFacts bind = TryBind(start);
    const bool transCallable = JudgeEntryPoints(d, started, start, bind);

    CheckCodepage(d);
    CheckAnsiCodePage(d);
    CheckSignDir(d);
    CheckPorts(d, options.port, options.openPort);

    if (options.init && started && transCallable) CheckInit(d, options.port);
    else JudgeInitNotRun(d, options.init, started, transCallable);
    return d;
}

} // namespace doctor
