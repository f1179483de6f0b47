// The program's guard against a pad library that ends it before its
// command is done. Linked into the program itself, never into a test.
#include "Answer.h"
#include "Console.h"
#include "LibraryExit.h"
#include "ReportStream.h"

#include <cstdlib>
#include <unistd.h>

namespace {

int startArgc = 0;
char **startArgv = nullptr;
pid_t programPid = 0; // a library's helper process inherits the handler, but its end is not the program's

// Runs at exit() from anywhere, the library's constructor included: the
// handler was registered before any library was initialised, so it runs
// last, after those of the libraries and the program's destructors.
void AtExit(int status, void *) {
    const CommandState &command = CurrentCommand();
    if (command.done || getpid() != programPid) return;
    std::FILE *report = command.report;
    std::vector<std::string> *args = command.args;
    if (!command.started) {
        // Ended as it loaded: main never ran, so the arguments are read here
        // as main would have read them.
        report = KeepOutputForReport();
        args = new std::vector<std::string>;
        if (!ConsoleArguments(startArgc, startArgv, *args)) args->assign(startArgv + 1, startArgv + startArgc);
    }
    std::fflush(stdout); // what the library left in the buffer goes before the reason
    _exit(Deliver(report, AnswerForLibraryExit(*args, status, command.progress)));
}

// The program's pre-initialisers run before any shared library it was
// linked with is initialised (constructors of the program, even with a
// priority, would run after the libraries'). Registering a handler needs
// nothing initialised: glibc's list of them is its own static data, ready
// before any initialiser runs.
void GuardFirst(int argc, char **argv, char **) {
    startArgc = argc;
    startArgv = argv;
    programPid = getpid();
    on_exit(AtExit, nullptr);
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const guardFirst)(int, char **, char **) = GuardFirst;

} // namespace
