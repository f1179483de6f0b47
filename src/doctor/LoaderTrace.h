// What glibc's loader says of a program's start when asked to
// (LD_DEBUG=libs,files,bindings; LD_TRACE_LOADED_OBJECTS with LD_WARN and
// LD_BIND_NOW): the places it searched for one library, each file it tried
// there, the objects it initialised, the file each symbol bound to, and the
// symbols it could not bind. Read as the loader writes it; nothing of its
// rules is worked out here.
#pragma once

#include <string>
#include <vector>

namespace doctor {

// One part of the search, as the loader introduces it: "search path=...
// (RUNPATH from file ./signpad)", "search cache=/etc/ld.so.cache".
struct TraceSearch {
    std::string place;  // "RPATH", "LD_LIBRARY_PATH", "RUNPATH", "ld.so.cache", "시스템"
    std::string origin; // the object whose RPATH or RUNPATH it is; empty for the others
    std::string dirs;   // the directories as the loader lists them ("a:b"), or the cache's file
    std::vector<std::string> tried; // every file it tried there, in order, as it names them
};

struct TracedBinding {
    std::string from;   // the object whose reference it is
    std::string to;     // the object that defines the symbol
    std::string symbol;
};

struct LoaderTrace {
    bool searched = false; // the loader looked for the library at all (not when it was loaded already)
    std::vector<TraceSearch> searches;
    std::vector<std::string> initialised; // "calling init:" in order: the last is the one running
    bool programInitialised = false;      // "initialize program:": every library's start has run
    std::string neededBy; // the object that needs the library ("file=... needed by X", LD_DEBUG=files)
    std::vector<std::string> finalised;   // "calling fini:" in order, once the program is ending
    std::vector<TracedBinding> bindings;
};

// A process's standard error as the loader shares it under LD_DEBUG (with
// no LD_DEBUG_OUTPUT, no file is written): its account, every line tagged
// with the process id ("  123:\t..."), and what the program itself wrote.
struct SharedStandardError {
    std::vector<std::string> trace; // the loader's lines for the process `pid`, a path's newline kept inside its line
    std::string program; // the rest, the program's and its library's own, with the loader's untagged errors
};

// Splits `text`. A tagged line is the loader's even where the program left
// a line unfinished before it; lines tagged with another id are the
// loader's accounts of processes the program started, dropped. While the
// loader maps a program's libraries no code of theirs has run, so an
// untagged line then is the rest of the loader's line before it (a path
// with a newline), unless it is one of the loader's untagged errors.
SharedStandardError SplitStandardError(const std::string &text, long long pid);

// Reads a trace (the loader's lines of standard error) for the search
// of `library` (the name as the program needs it: "libzelkpos.so"). A
// process that runs another program in its place (a script's exec) has the
// loader start its account again: the program that searched for the
// library is the one read.
LoaderTrace ReadLoaderTrace(const std::string &text, const std::string &library);
LoaderTrace ReadLoaderTrace(const std::vector<std::string> &lines, const std::string &library);

// The folders of a search path as the loader lists it ("a:b"): the
// subfolders it tries under each folder first (glibc-hwcaps/x86-64-v3, and
// up to glibc 2.36 tls, x86_64 and the like), which it lists in some builds
// and not in others, are that folder's; each folder once, in order.
std::string SearchFolders(const std::string &dirs);

// The last file the loader tried for the library: the one it took when the
// start went on, the one it was at when the start stopped. Empty when it
// tried none.
std::string LastTried(const LoaderTrace &trace);

struct UnboundSymbol {
    std::string symbol;
    std::string object; // whose reference could not be bound
};

// "undefined symbol: NAME\t(OBJECT)" lines, as LD_WARN has the loader write them.
std::vector<UnboundSymbol> ReadUnboundSymbols(const std::string &text);

// The loader's own error line from a program's standard error ("signpad:
// error while loading shared libraries: ...", "symbol lookup error: ..."),
// without the program's name; empty when there is none.
std::string LoaderError(const std::string &text);

} // namespace doctor
