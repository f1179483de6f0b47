// One of the programs started as a child, watched from outside: what it
// wrote and how it ended. A program that crashes, hangs or starts others
// leaves the doctor and its report whole: at the time limit, and when the
// doctor itself is ended, the child and what it started go.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace doctor {

struct ProgramRun {
    std::string program; // UTF-8
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> environment; // set for the child, over the doctor's own
    std::vector<std::string> unset;                                // taken away from the child's environment
    int seconds = 10;
    std::string slowNotice; // said once on standard error when the child is still running after a second
    std::size_t maxOutput = std::size_t{1} << 20; // standard output kept, the rest read and dropped
    std::size_t maxError = std::size_t{1} << 20;  // standard error kept
};

struct ProgramEnd {
    bool started = false;
    long long pid = 0;      // the child's process id, once started
    std::string startError; // why it could not be started (Korean)
    bool timedOut = false;
    bool exited = false;    // ended by itself with `code`
    long long code = 0;     // exit status; on Windows the exit code (an NTSTATUS for the loader's refusals)
    int signal = 0;         // the signal that ended it (POSIX)
    std::string out, err;   // what it wrote, each cut off at its limit
};

ProgramEnd RunProgram(const ProgramRun &run);

// "SIGSEGV"; the number where the system has no name.
std::string SignalName(int signal);

} // namespace doctor
