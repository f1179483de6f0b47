// A pad library that ends the process before signpad has done its command
// (exit() from its constructor as it loads, or from a call into it) would
// leave the library's status, often 0, for a script to read as success.
// While a command is under way such an exit is said instead, as text or as
// JSON as the command line asked, and the program ends with kLibraryEnded
// (the program's guard, LibraryExitGuard_posix.cpp, on Linux).
#pragma once

#include "Outcome.h"

#include <cstdio>
#include <string>
#include <vector>

// Where the program's command stands, for the guard. Plain data only,
// constant-initialised: a library may end the program before the program's
// own objects are constructed (as it loads) or after they are destroyed
// (exit() runs their destructors before the guard's handler, which was
// registered first).
struct CommandState {
    bool started;                   // main has read its arguments
    std::FILE *report;              // main's report stream
    std::vector<std::string> *args; // main's arguments; never destroyed, for the same reason
    const Outcome *progress;        // the outcome being made while the library is called
    bool done;                      // the answer has been written
};

const CommandState &CurrentCommand();

// main has read its arguments and kept its report stream.
void CommandStarted(std::FILE *report, const std::vector<std::string> &args);

// The outcome being made while the library is called; null once the call
// is over.
void CommandProgress(const Outcome *outcome);

// The command's answer has been written: an exit from now on is the program's own.
void CommandDone();
