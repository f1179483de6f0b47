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
    const char *bits = RunsUnderWow64() ? "32on64" : sizeof(void *) == 8 ? "64" : "32";
    if (!windows.known) {
        d.add(kSearch, Verdict::Info, "windows.unknown", {{"bits", bits}});
        return;
    }
    d.add(kSearch, windows.supported ? Verdict::Info : Verdict::Fail, windows.supported ? "windows.version" : "windows.unsupported",
          {{"windows", windows.text}, {"major", windows.major}, {"minor", windows.minor}, {"build", windows.build},
           {"servicePack", windows.servicePack}, {"bits", bits}});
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
        d.add(kSearch, found ? Verdict::Info : Verdict::Fail, "library.unsearched",
              {{"place", place.place}, {"path", place.dir + signpad::kPathSeparator + LibraryFileName()}, {"format", what},
               {"advice", place.advice}});
    }
}

void CheckCodepage(Diagnosis &d) {
    std::string bytes;
    // An extended syllable: code page 949 has it, plain EUC-KR does not.
    if (!signpad::Cp949Available()) {
        d.add(kCodepage, Verdict::Fail, "codepage.noConverter");
    } else if (!signpad::Utf8ToCp949("똠", bytes) || bytes != "\x8C\x63") {
        d.add(kCodepage, Verdict::Fail, "codepage.wrongBytes");
    } else {
        d.add(kCodepage, Verdict::Pass, "codepage.converts");
    }
}

// Stage 4 on Windows: the library takes the directory and names the bitmap
// in the system's ANSI code page; only under 949 is that the name the window
// opens.
void CheckAnsiCodePage(Diagnosis &d) {
    const std::optional<unsigned> ansi = AnsiCodePage();
    if (!ansi) return;
    d.add(kCodepage, *ansi == 949 ? Verdict::Pass : Verdict::Fail, *ansi == 949 ? "codepage.ansi949" : "codepage.ansiOther",
          {{"codePage", *ansi}});
}

// Stage 5: the directory the link makes before a signature, and a probe
// file in it; the bitmap is never touched.
void CheckSignDir(Diagnosis &d) {
    const std::string dir = signpad::SignDataDir();
    if (dir == "SignData") {
        d.add(kSignDir, Verdict::Fail, "signDir.noCurrentDir");
        return;
    }
    bool made = false;
    if (!signpad::IsDirectory(dir)) {
        if (!signpad::MakeDirectory(dir)) {
            d.add(kSignDir, Verdict::Fail, "signDir.notMade", {{"dir", dir}});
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
        d.add(kSignDir, Verdict::Fail, "signDir.notWritable", {{"dir", dir}, {"why", why}});
        return;
    }
    if (!passed) {
        d.add(kSignDir, Verdict::Fail, "signDir.notPassable", {{"dir", dir}, {"unnamed", unnamed}});
        return;
    }
    d.add(kSignDir, Verdict::Pass, "signDir.ready", {{"dir", dir}});
    if (shortened) d.add(kSignDir, Verdict::Info, "signDir.shortName");
}

// Stage 6: the machine's ports with their devices, and the chosen one,
// opened and closed again unless the till wants it left alone. Information
// only: the library opens the port itself.
void CheckPorts(Diagnosis &d, const std::string &port, bool open) {
    d.ports = SerialPorts();
    if (d.ports.empty()) d.add(kPorts, Verdict::Info, "port.noneListed");
    for (const SerialPort &serial : d.ports) d.add(kPorts, Verdict::Info, "port.listed", {{"name", serial.name}, {"device", serial.device}});
    const std::vector<std::string> names = PortNames(port);
    const bool listed = std::any_of(names.begin(), names.end(), [&d](const std::string &name) {
        return std::any_of(d.ports.begin(), d.ports.end(), [&name](const SerialPort &p) { return p.name == name; });
    });
    const Facts chosen{{"port", port}, {"names", names}};
    if (!open) {
        Facts facts = chosen;
        facts["listed"] = listed;
        d.add(kPorts, Verdict::Info, "port.notOpened", std::move(facts));
        return;
    }
    const PortProbe probe = ProbePort(port, d.ports);
    d.portState = PortStateName(probe.state);
    for (const Finding &note : PortNotes(probe, chosen)) d.add(note);
    d.add(PortFinding(probe, chosen, d.ports));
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
    if (const std::string taken = TakenFile(d); !taken.empty()) JudgeIdentity(d, IdentifyLibrary(taken));
    JudgeWindow(d, TryWindow());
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
