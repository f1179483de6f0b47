#include "Stages.h"

#include "AnsiCodePage.h"
#include "BinaryFormat.h"
#include "Codepage.h"
#include "FileSystem.h"
#include "Files.h"
#include "LineBreaks.h"
#include "Loader.h"
#include "LoaderTrial.h"
#include "MessageBox.h"
#include "PosLibrary.h"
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
#include <functional>

namespace doctor {
namespace {

enum Stage { kSearch = 1, kLoad, kEntryPoints, kCodepage, kSignDir, kPorts, kInit };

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

// Stage 1: every file of the library's name along the loader's search.
void CheckCandidates(Diagnosis &d) {
    BinaryFormat own;
    std::string why;
    const std::string self = OwnExecutable();
    if (!ReadBinaryFormat(self, own, why)) {
        d.add(kSearch, Verdict::Fail, "이 프로그램 자신의 형식을 읽을 수 없습니다: " + self + ": " + why);
        return;
    }
    d.add(kSearch, Verdict::Info, "프로그램: " + self + " (" + own.architecture + ")");
#ifdef _WIN32
    CheckWindowsVersion(d);
#endif

    // The search ends at the first file the loader takes or refuses.
    bool ended = false;
    std::vector<std::string> seen;
    for (const SearchPlace &place : LibrarySearchOrder()) {
        const std::string path =
            place.file.empty() ? place.dir + signpad::kPathSeparator + LibraryFileName() : place.file;
        // A file met twice (the current folder is often the programs') is
        // looked at once.
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
        seen.push_back(path);
        if (!Exists(path)) {
            if (!place.quiet)
                d.add(kSearch, Verdict::Info, "찾는 곳 " + place.place + " " + place.dir + ": " + LibraryFileName() + " 없음");
            continue;
        }
        Candidate candidate;
        candidate.place = place.place;
        candidate.path = path;
        candidate.blocking = place.passedOver.empty() && IsSpecialFile(path);
        BinaryFormat format;
        const bool read = ReadBinaryFormat(path, format, why);
        candidate.format = read ? format.text : why;
        candidate.matches = read && format.library && format.sameArchitecture(own);
        const std::string line = "찾는 곳 " + place.place + " " + path + ": " + candidate.format;
        const FileJudgement judged = ended || candidate.blocking || !place.passedOver.empty()
                                         ? FileJudgement{}
                                         : JudgeLibraryFile(path, format, own);
        using Answer = FileJudgement::Answer;
        if (!place.passedOver.empty()) {
            d.add(kSearch, Verdict::Info, line + " - " + place.passedOver);
        } else if (ended) {
            d.add(kSearch, Verdict::Info, line + " - 앞의 파일에 가려 쓰이지 않음");
        } else if (candidate.blocking) {
            ended = true;
            d.add(kSearch, Verdict::Fail, line + " - 로더가 이 파일을 열고 기다리며 멈춥니다");
        } else if (judged.answer == Answer::Takes && !judged.cutShort.empty()) {
            ended = candidate.used = true;
            candidate.cutShort = judged.cutShort;
            d.add(kSearch, Verdict::Fail, line + " - 로더가 이 파일을 골라 불러오다 멈춥니다 (" + judged.cutShort + ")");
        } else if (judged.answer == Answer::Takes && !candidate.matches) {
            ended = candidate.stops = true;
            d.add(kSearch, Verdict::Fail, line + " - 로더가 여기서 멈춥니다 (공유 라이브러리가 아닙니다)");
        } else if (judged.answer == Answer::Refuses) {
            ended = candidate.stops = true;
            candidate.cutShort = judged.cutShort;
            const std::string reason = judged.cutShort.empty() ? judged.why : judged.cutShort;
            d.add(kSearch, Verdict::Fail,
                  line + " - 로더가 여기서 멈춥니다" + (reason == candidate.format ? "" : " (" + reason + ")"));
        } else if (place.byArchitecture && !candidate.matches && (judged.answer == Answer::Skips || format.library)) {
            d.add(kSearch, Verdict::Info, line + " - 다른 아키텍처의 항목이라 로더가 고르지 않음");
        } else if (judged.unopened) {
            d.add(kSearch, Verdict::Fail, line + " - 로더가 열지 못해 건너뜁니다");
        } else if (judged.answer == Answer::Skips) {
            d.add(kSearch, Verdict::Fail,
                  line + " - 로더가 건너뜁니다 (" + judged.why + ", 프로그램은 " + own.architecture + ")");
        } else if (candidate.matches) {
            ended = candidate.used = true;
            d.add(kSearch, Verdict::Pass, line + " - 프로그램과 맞음, 프로그램이 이 파일을 씁니다");
        } else {
            d.add(kSearch, Verdict::Fail,
                  line + " - 프로그램(" + own.architecture + ")이 쓸 수 없어 로더가 건너뛰거나 여기서 멈춥니다");
        }
        d.candidates.push_back(std::move(candidate));
    }
    if (d.candidates.empty())
        d.add(kSearch, Verdict::Fail, std::string(LibraryFileName()) + "을(를) 찾는 곳 어디에도 없습니다");
    // A library put where the loader never looks: the reason it is not found
    // when no usable one was.
    const bool found = std::any_of(d.candidates.begin(), d.candidates.end(),
                                   [](const Candidate &c) { return c.used && c.cutShort.empty(); });
    for (const UnsearchedPlace &place : UnsearchedPlaces(LibraryFileName())) {
        if (!Exists(place.file)) continue;
        BinaryFormat format;
        const std::string what = ReadBinaryFormat(place.file, format, why) ? format.text : why;
        d.add(kSearch, found ? Verdict::Info : Verdict::Fail,
              place.place + " " + place.dir + signpad::kPathSeparator + LibraryFileName() + ": " + what + " - " + place.advice);
    }
}

struct EntryPoint {
    const char *name;
    const char *decorated; // 32-bit Windows __stdcall: the name with its argument bytes
};

constexpr char kStandInMark[] = "zelkpos_standin";

constexpr EntryPoint kNames[] = {
    {"ZELK_POS_TRANS", "ZELK_POS_TRANS@12"},
    {"CallPosSetKey", "CallPosSetKey@12"},
    {"CallPosSetPath", "CallPosSetPath@4"},
};

// The names the trial load looks up: the entry points (on 32-bit Windows
// also decorated) and the stand-in's mark.
std::vector<std::string> NamesToFind() {
    std::vector<std::string> names;
    for (const EntryPoint &entry : kNames) {
        names.push_back(entry.name);
#if defined(_WIN32) && !defined(_WIN64)
        names.push_back(entry.decorated);
        names.push_back("_" + std::string(entry.decorated));
#endif
    }
    names.push_back(kStandInMark);
    return names;
}

// Stage 3: an entry point, and the name the library exports it by (empty
// when it does not).
std::string FindEntryPoint(Diagnosis &d, const std::function<bool(const std::string &)> &has, const EntryPoint &entry) {
    if (has(entry.name)) {
        d.add(kEntryPoints, Verdict::Pass, std::string(entry.name) + " 있음");
        return entry.name;
    }
#if defined(_WIN32) && !defined(_WIN64)
    // Exported only decorated (MinGW "name@12", MSVC "_name@12"): callable,
    // but the programs import the undecorated name and would not start.
    for (const std::string &name : {std::string(entry.decorated), "_" + std::string(entry.decorated)})
        if (has(name)) {
            d.add(kEntryPoints, Verdict::Fail,
                  std::string(entry.name) + " 없음: 장식된 이름 " + name +
                      "으로만 있습니다 (프로그램은 장식 없는 이름으로 가져옵니다)");
            return name;
        }
#endif
    d.add(kEntryPoints, Verdict::Fail, std::string(entry.name) + " 없음: 프로그램이 시작되지 않습니다");
    return {};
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

void CheckInit(Diagnosis &d, const signpad::PosLibrary &library, const std::string &port) {
    std::vector<std::string> messages;
    signpad::SetMessageBox([&messages](const std::string &text) { messages.push_back(text); });
    std::optional<int32_t> result;
    const bool ok = signpad::InitThrough(library, port, &result);
    signpad::SetMessageBox(nullptr);
    if (result) d.initResult = *result;
    std::string text = ok ? "초기화 성공" : "";
    // The box's lines on one line of the report.
    for (const std::string &message : messages)
        text += (text.empty() ? "" : " / ") + signpad::WithLineBreaks(message, " / ");
    if (result) text += " (결과 " + std::to_string(*result) + ")";
    d.add(kInit, ok ? Verdict::Pass : Verdict::Fail, text);
    // What stage 6 found is the likeliest cause of a failed initialisation.
    if (!ok && d.portState == PortStateName(PortProbe::State::InUse))
        d.add(kInit, Verdict::Info, "6단계에서 포트를 다른 프로그램이 쓰고 있었습니다: 초기화 실패의 원인일 가능성이 큽니다");
    else if (!ok && d.portState == PortStateName(PortProbe::State::Absent))
        d.add(kInit, Verdict::Info, "6단계에서 포트가 이 컴퓨터에 없었습니다: 초기화 실패의 원인일 가능성이 큽니다");
}

// Stage 2: the file where stage 1 found the search to end, loaded apart
// from the doctor; the trial also looks up `names`.
LoadTrial CheckLoad(Diagnosis &d, const std::vector<std::string> &names) {
    const auto settled = std::find_if(d.candidates.begin(), d.candidates.end(), [](const Candidate &c) {
        return c.blocking || c.used || c.stops;
    });
    const bool known = settled != d.candidates.end();
    if (known && settled->blocking) {
        // The loader would wait forever on a FIFO met before the library.
        d.add(kLoad, Verdict::Fail, "불러오기를 시험하지 않았습니다: " + settled->path +
                                        "은(는) 보통 파일이 아니어서 로더가 그 앞에서 멈출 수 있습니다");
        return {};
    }
    if (known && !settled->cutShort.empty()) {
        // Loading it would crash the loader, or fail for the same reason.
        d.add(kLoad, Verdict::Fail, "불러올 수 없습니다: " + settled->path + ": " + settled->cutShort);
        return {};
    }
    LoadTrial trial = TryLoad(LibraryFileName(), names);
    if (trial.loaded) {
        d.loadedFile = trial.file;
        d.add(kLoad, Verdict::Pass, "불러옴: " + trial.file);
        if (!known || !settled->used || settled->path != trial.file)
            d.add(kLoad, Verdict::Info, "1단계에서 찾은 파일(" + (known ? settled->path : std::string("없음")) +
                                            ")과 다른 파일을 로더가 불러왔습니다");
    } else if (!trial.ended.empty()) {
        // The file the loader was at, as the trial saw it, else stage 1's.
        const std::string file = !trial.file.empty() ? trial.file : known ? settled->path : LibraryFileName();
        d.add(kLoad, Verdict::Fail, "불러올 수 없습니다: " + file + ": 불러오던 프로세스가 " + trial.ended);
        if (!trial.file.empty() && (!known || settled->path != trial.file))
            d.add(kLoad, Verdict::Info, "1단계에서 찾은 파일(" + (known ? settled->path : std::string("없음")) +
                                            ")과 다른 파일을 로더가 불러왔습니다");
    } else {
        d.add(kLoad, Verdict::Fail, "불러올 수 없습니다: " + trial.error);
        if (known && settled->used)
            for (const std::string &line : MissingDependencies(settled->path)) d.add(kLoad, Verdict::Fail, line);
    }
    return trial;
}

// The names each entry point is exported by, as stage 3 found them.
struct ExportedNames {
    std::string trans, setKey, setPath;
};

ExportedNames CheckEntryPoints(Diagnosis &d, const LoadTrial &trial, const std::vector<std::string> &names) {
    ExportedNames exported;
    if (!trial.loaded) {
        d.add(kEntryPoints, Verdict::Skipped, "라이브러리를 불러오지 못해 확인하지 못했습니다");
        return exported;
    }
    const auto has = [&names, &trial](const std::string &name) {
        const auto index = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        return index < trial.found.size() && trial.found[index];
    };
    exported.trans = FindEntryPoint(d, has, kNames[0]);
    exported.setKey = FindEntryPoint(d, has, kNames[1]);
    exported.setPath = FindEntryPoint(d, has, kNames[2]);
    d.standIn = has(kStandInMark);
    d.add(kEntryPoints, Verdict::Info,
          *d.standIn ? "이 프로젝트의 대역(stand-in) 라이브러리입니다" : "대역이 아닌 다른 라이브러리입니다");
    return exported;
}

} // namespace

Diagnosis Diagnose(const Options &options, std::function<void(const Check &)> onCheck) {
    Diagnosis d;
    d.onCheck = std::move(onCheck);
    d.port = options.port;
    CheckCandidates(d);
    const std::vector<std::string> names = NamesToFind();
    const LoadTrial trial = CheckLoad(d, names);
    const ExportedNames exported = CheckEntryPoints(d, trial, names);

    CheckCodepage(d);
    CheckAnsiCodePage(d);
    CheckSignDir(d);
    CheckPorts(d, options.port, options.openPort);

    if (!options.init) {
        d.add(kInit, Verdict::Skipped, "초기화는 --init으로 시험합니다");
        return d;
    }
    if (exported.trans.empty()) {
        d.add(kInit, Verdict::Skipped, "ZELK_POS_TRANS가 없어 초기화를 시험하지 못했습니다");
        return d;
    }
    // The library's code runs in the doctor only when asked to, and only
    // the file the trial loaded.
    DynamicLibrary library;
    std::string error;
    if (!library.load(trial.file.c_str(), error)) {
        d.add(kInit, Verdict::Fail, "불러올 수 없습니다: " + error);
        return d;
    }
    d.add(kInit, Verdict::Info, "2단계에서 따로 불러 본 " + trial.file + "을(를) 이제 진단 프로그램 안에서 불러 초기화합니다");
    const auto address = [&library](const std::string &name) {
        return name.empty() ? nullptr : library.symbol(name.c_str());
    };
    signpad::PosLibrary entries;
    entries.trans = reinterpret_cast<decltype(entries.trans)>(address(exported.trans));
    entries.setKey = reinterpret_cast<decltype(entries.setKey)>(address(exported.setKey));
    entries.setPath = reinterpret_cast<decltype(entries.setPath)>(address(exported.setPath));
    CheckInit(d, entries, options.port);
    return d;
}

} // namespace doctor
