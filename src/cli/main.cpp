// signpad: the sign pad link from a console, for headless tills, scripted
// checks and installers. Messages go to standard error in the window's words;
// the status never claims success for output that was lost.
#include "Answer.h"
#include "Console.h"
#include "LibraryExit.h"
#include "ReportStream.h"

int main(int argc, char **argv) {
    std::FILE *const report = KeepOutputForReport();
    std::vector<std::string> args;
    const bool decoded = ConsoleArguments(argc, argv, args);
    CommandStarted(report, args);
    const int status = Deliver(report, decoded ? AnswerFor(args) : AnswerForUndecoded({argv + 1, argv + argc}));
    CommandDone();
    return status;
}
