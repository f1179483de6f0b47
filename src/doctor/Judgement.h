// The doctor's decisions: each stage's verdict from the facts found, apart
// from how they were found. Stage 1 to 3 judge the programs' own start (the
// loader's account of it where the system gives one), stage 7 the console's
// own initialisation; nothing here asks the system.
#pragma once

#include "Diagnosis.h"
#include "LibraryIdentity.h"
#include "Loader.h"
#include "ProgramRun.h"

#include <optional>
#include <string>
#include <vector>

namespace doctor {

enum Stage { kSearch = 1, kLoad, kEntryPoints, kCodepage, kSignDir, kPorts, kInit };

// A file of the library's name that the loader tried (or, on Windows, that
// lies along its search order), described by the doctor.
struct TriedFile {
    std::string place;  // "RUNPATH", "LD_PRELOAD", "프로그램 폴더" ...
    std::string path;   // absolute
    bool exists = false;
    std::string format;     // what the file is (or why it cannot be read)
    bool matches = false;   // a library of the programs' architecture
    bool special = false;   // not a regular file: a FIFO, a device
    bool unopened = false;  // there, but the loader cannot open it (a link loop, no permission)
    std::string skipWhy;    // why the loader passes over it and looks on (another class or machine)
    std::string refuseWhy;  // why the loader stops at it with an error (not a library, a header it rejects)
    std::string cutShort;   // a library that ends before its headers say: it cannot load
    std::string otherKind;  // what it is when the name is right but the kind is not: "EXE" (Windows)
    std::string locked;     // another process holds it so that it cannot be read (Windows)
    bool preload = false;   // given to the loader before any search (LD_PRELOAD, /etc/ld.so.preload)
    bool hidden = false;    // after the file the loader takes: never reached (Windows, which lists its whole order)
};

// A part of the loader's search as the loader listed it (Linux), or one
// folder of the search order (Windows).
struct SearchedPlace {
    std::string place;
    std::string dirs;       // the directories as listed
    std::size_t before = 0; // how many of the files tried come before it
    bool without = false;   // a folder of the search order with no file of the library's name (Windows)
};

// What keeps a program's file from running ("notExecutable", "directory",
// "fifo", "device", "linkLoop", "cutShort" ...), with its mode or cut.
struct ProgramFileFault {
    std::string kind; // empty: nothing found
    std::string detail;
};

// The programs' start, as the trial of the real program found it.
struct StartFacts {
    std::string library;     // "libzelkpos.so", "zelkpos.dll"
    std::string programName; // "signpad", "signpad.exe"
    std::string program;     // its path
    bool programThere = true;
    std::string programFormat; // its architecture
    bool traced = true;          // the loader gave its account (Linux); false: nothing is known of the search
    std::vector<SearchedPlace> searched;
    std::vector<TriedFile> files;  // every file tried that is there, preloads first, in order
    std::string last;              // the last file the loader tried: the one it took or stopped at
    std::string atEnd;             // the object being initialised when the start ended early (Linux)
    std::string atFinish;          // the object being finalised when the program ended (Linux)
    ProgramFileFault fault;        // why the program file cannot run: then it is not started
    std::string linkedTo;          // the program beside the doctor is a link to this file in another folder
    std::string runs;              // the program a script beside the doctor runs in its place
    ProgramEnd end;                // how the program's start ended
    std::string named;             // the library the program said it was started with (empty when it was not)
    std::string loaderError;       // the loader's own words, when it refused the start
    std::vector<MissingDll> missingDlls; // Windows: each DLL the library needs that cannot be found or used
    int seconds = 10;
};

// The window (SignPadTest beside the doctor), asked of the loader (Windows:
// its imports walked as the loader would) without running any of its code: whether every library it needs is found
// and loads, and its own references bind.
struct WindowFacts {
    bool there = false;
    std::string programName; // "SignPadTest"
    std::string program;
    ProgramFileFault fault;
    bool script = false;              // a script: its loader is the shell's, not asked
    bool walked = false;              // Windows: its imports read and followed, no loader run
    ProgramEnd end;
    std::vector<std::string> missing; // libraries the loader found nowhere
    std::string loaderError;          // the loader's words when it refused one
    std::vector<std::string> unbound; // the window's own references that cannot bind
    std::vector<MissingDll> missingDlls; // Windows: each DLL it imports, directly or through another, that cannot be found or used
    std::string library;              // the pad library's file it takes
    int seconds = 10;
};

struct EntryFacts {
    std::string name;
    bool bound = false;     // the loader binds the programs' reference
    std::string boundTo;    // the file it binds to
    enum class Kind { Unknown, Function, Data, Other } kind = Kind::Unknown;
    std::string forwardedTo; // Windows: an export forwarded to another DLL ("OTHER.Name")
    bool forwardMissing = false; // ... whose DLL cannot be found
    std::string decorated;   // 32-bit Windows: exported only under this decorated name
};

struct BindFacts {
    bool checked = false;               // the binding trial ran
    std::vector<EntryFacts> entries;    // in the header's order
    std::vector<std::string> unboundHelpers; // other symbols of the library that cannot bind (Linux)
    std::optional<bool> standIn;
};

struct InitFacts {
    bool ran = false;
    ProgramEnd end;
    bool readable = false; // its --json object could be read
    bool ok = false;
    std::optional<int> result;
    std::vector<std::string> messages;
    int seconds = 0;
};

// What the loader did with a file it tried.
enum class FileFate {
    Hidden,        // past the one taken (Windows)
    Preloaded,     // loaded before any search, not the entry points' file
    PreloadUsed,   // loaded before any search, and the programs use it
    Waits,         // not a regular file: the loader opens it and waits
    Locked,        // another process holds it
    TakenCutShort, // taken, and cut short: the start dies on it
    OtherKind,     // the right name on the wrong kind of file (an EXE)
    Refused,       // the search stops here with the loader's error
    Unopened,      // passed over: it cannot be opened
    Skipped,       // passed over: another class or machine
    Taken,         // the file the programs use
    StoppedAt,     // the last file tried, not of the programs' kind
    PassedOver,    // tried and passed over otherwise
};
FileFate DecideFile(const TriedFile &file, const StartFacts &start);

// How the programs' start went.
enum class StartFate {
    NoConsole,
    NotRunnable,    // the program's file cannot be run at all
    Started,
    EndsBadly,      // started, and died or failed as it ended (a library's finaliser)
    CutShort,
    Waits,
    LoaderRefused,
    LibraryExited,  // a library's start ended the process, even with status 0
    Silent,
    Ended
};
StartFate DecideStart(const StartFacts &start);

// A Windows exit code that is an NTSTATUS (the loader's or an exception's).
bool IsWindowsStatus(long long code);

// Stage 1: the program itself, then each file the loader tried and what it
// did with it. Sets d.candidates.
void JudgeSearch(Diagnosis &d, const StartFacts &start);
// Stage 2: the start itself. Sets d.loadedFile. True when it started.
bool JudgeStart(Diagnosis &d, const StartFacts &start);
// Stage 2 again: what the window lacks to start.
void JudgeWindow(Diagnosis &d, const WindowFacts &window);
// The library file the programs took: the one their start loaded, else the
// one the loader took and could not load; empty when none.
std::string TakenFile(const Diagnosis &d);
// Stage 2, after the start: which build of the library that file is.
void JudgeIdentity(Diagnosis &d, const LibraryIdentity &identity);
// Stage 3: every entry point binds, to a function. Sets d.standIn. True
// when ZELK_POS_TRANS can be called.
bool JudgeEntryPoints(Diagnosis &d, bool started, const StartFacts &start, const BindFacts &bind);
// Stage 7, after the reason it may not run: the console's own init.
void JudgeInitNotRun(Diagnosis &d, bool asked, bool started, bool transCallable);
void JudgeInit(Diagnosis &d, const InitFacts &init);

// Reads `signpad --json init`'s object into `init`.
void ReadInitJson(const std::string &json, InitFacts &init);

// How a program ended when it did not say (Korean): "SIGBUS 시그널로 죽었습니다".
std::string EndText(const ProgramEnd &end, int seconds);

} // namespace doctor
