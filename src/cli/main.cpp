// signpad: the sign pad link from a console, for headless tills, scripted
// checks and installers. Messages go to standard error in the window's words;
// the status never claims success for output that was lost.
#include "CommandLine.h"
#include "Console.h"
#include "LoadedLibrary.h"
#include "Outcome.h"
#include "Output.h"
#include "Report.h"
#include "ReportStream.h"
#include "UsageError.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

const char kProgram[] = "signpad";

std::FILE *report = nullptr; // standard output, kept for the program's own output

std::string VersionText() {
    const std::string library = LoadedLibraryFile();
    return "signpad " SIGNPAD_VERSION "\nzelkpos: " + (library.empty() ? std::string("?") : library);
}

// A refused command line: as JSON when it asked for JSON (nothing was sent,
// so only the command and the reason are known), else the reason and the
// usage on standard error.
void UsageErrorText(const Parsed &parsed, std::string &out, std::string &err) {
    if (parsed.request.json) {
        Outcome outcome;
        if (parsed.command) outcome.command = CommandName(*parsed.command);
        outcome.messages.push_back(parsed.usageError);
        out = OutcomeJson(outcome);
    } else {
        err = ForConsole(std::string(kProgram) + ": " + parsed.usageError + "\n" + UsageText());
    }
}

// Standard output first, then standard error; then whether standard output
// was lost, said last so that it is not taken for part of the messages.
// Messages lost are output lost too: never a success.
int Finish(const std::string &out, const std::string &err, int status) {
    const bool written = WriteAll(report, out);
    const int writeError = errno;
    const bool said = WriteAll(stderr, err);
    if (!written) ReportLostOutput(kProgram, writeError);
    if (written && said) return status;
    return status == kOk ? kFailed : status;
}

} // namespace

int main(int argc, char **argv) {
    report = KeepOutputForReport();
    std::vector<std::string> args;
    std::string out;
    std::string err;
    if (!ConsoleArguments(argc, argv, args)) {
        Parsed refused;
        refused.status = kUsage;
        refused.usageError = kUndecodedArguments;
        refused.request.json = argc > 1 && AsksForJson(std::vector<std::string>(argv + 1, argv + argc));
        UsageErrorText(refused, out, err);
        return Finish(out, err, kUsage);
    }
    const Parsed parsed = ParseCommandLine(args, VersionText());
    if (!parsed.run) {
        if (parsed.status == kUsage) UsageErrorText(parsed, out, err);
        else out = ForConsole(parsed.out);
        return Finish(out, err, parsed.status);
    }

    const Outcome outcome = Run(parsed.request);
    if (parsed.request.json)
        out = OutcomeJson(outcome); // UTF-8 whatever the locale, as JSON is
    else
        OutcomeText(outcome, out, err);
    return Finish(out, err, outcome.ok ? kOk : kFailed);
}
