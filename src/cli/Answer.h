// What signpad answers a command line: everything it does between reading
// its arguments and writing its two streams, so that a command line's
// outcome can be had without starting a process.
#pragma once

#include "CommandLine.h"
#include "Outcome.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct Answer {
    int status = kOk;
    std::optional<Command> command; // the command named, as far as it was recognised
    std::string out;                // for standard output, as the console writes it
    std::string err;                // for standard error, likewise
};

// The answer to the arguments (UTF-8, after the program's name): the usage,
// the version, a usage error, or the command run with the library the
// program was loaded with.
Answer AnswerFor(const std::vector<std::string> &args);

// The answer to arguments that did not decode from the locale's character
// set (`raw`: the system's bytes, as given).
Answer AnswerForUndecoded(const std::vector<std::string> &raw);

// The answer when the pad library ended the program, with `libraryStatus`,
// before the command was done: as it loaded (`progress` null: nothing was
// run), or while it was called (`progress`: the outcome so far).
Answer AnswerForLibraryExit(const std::vector<std::string> &args, int libraryStatus, const Outcome *progress);

// Writes an answer: standard output (`report`) first, then standard error,
// then whether standard output was lost, said last so that it is not taken
// for part of the messages. Returns the status to end with: never success
// for output that had to be written and was lost.
int Deliver(std::FILE *report, const Answer &answer);
