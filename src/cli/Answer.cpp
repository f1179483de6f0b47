#include "Answer.h"

#include "Arguments.h"
#include "Console.h"
#include "LibraryExit.h"
#include "LoadedLibrary.h"
#include "Output.h"
#include "Report.h"

#include <cerrno>

namespace {

const char kProgram[] = "signpad";

// The library's path is the system's own bytes, unconverted, so that it
// names the file under any locale.
std::string VersionText() {
    const std::string library = LoadedLibraryFile();
    return ForConsole("signpad " SIGNPAD_VERSION "\nzelkpos: ") + (library.empty() ? std::string("?") : library) + "\n";
}

// A refused command line: as JSON when it asked for JSON (nothing was sent,
// so only the command and the reason are known), else the reason and the
// usage on standard error.
Answer Refusal(bool json, const std::optional<Command> &command, const std::string &reason) {
    Answer answer;
    answer.status = kUsage;
    answer.command = command;
    if (json) {
        Outcome outcome;
        if (command) outcome.command = CommandName(*command);
        outcome.messages.push_back(reason);
        answer.out = OutcomeJson(outcome);
    } else {
        answer.err = ForConsole(std::string(kProgram) + ": " + reason + "\n" + UsageText());
    }
    return answer;
}

} // namespace

Answer AnswerFor(const std::vector<std::string> &args) {
    const Parsed parsed = ParseCommandLine(args);
    Answer answer;
    answer.command = parsed.command;
    switch (parsed.action) {
    case Action::Help:
        answer.out = ForConsole(UsageText());
        return answer;
    case Action::Version:
        answer.out = VersionText();
        return answer;
    case Action::Refuse:
        return Refusal(parsed.request.json, parsed.command, parsed.usageError);
    case Action::Run:
        break;
    }
    Outcome outcome;
    CommandProgress(&outcome);
    Run(parsed.request, outcome);
    CommandProgress(nullptr);
    if (parsed.request.json)
        answer.out = OutcomeJson(outcome); // UTF-8 whatever the locale, as JSON is
    else
        OutcomeText(outcome, answer.out, answer.err);
    answer.status = outcome.ok ? kOk : kFailed;
    return answer;
}

Answer AnswerForUndecoded(const std::vector<std::string> &raw) {
    return Refusal(AsksForJson(raw), std::nullopt, kUndecodedArguments);
}

Answer AnswerForLibraryExit(const std::vector<std::string> &args, int libraryStatus, const Outcome *progress) {
    const Parsed parsed = ParseCommandLine(args);
    Outcome outcome = progress ? *progress : Outcome();
    if (parsed.command) outcome.command = CommandName(*parsed.command);
    outcome.ok = false;
    const std::string status = std::to_string(libraryStatus);
    outcome.messages.push_back(progress ? "사인패드 라이브러리가 명령 도중에 프로그램을 끝냈습니다 (종료 상태 " + status +
                                              "): 명령은 끝나지 않았습니다"
                                        : "사인패드 라이브러리가 불러오는 중에 프로그램을 끝냈습니다 (종료 상태 " + status +
                                              "): 명령은 실행되지 않았습니다");
    Answer answer;
    answer.status = kLibraryEnded;
    answer.command = parsed.command;
    if (parsed.request.json) {
        answer.out = OutcomeJson(outcome);
    } else {
        // What the command gave before the library ended it is not its
        // output: only the reason is said.
        answer.err = ForConsole(std::string(kProgram) + ": " + outcome.messages.back() + "\n");
    }
    return answer;
}

int Deliver(std::FILE *report, const Answer &answer) {
    // A stream with nothing to write to it loses nothing: "signpad init >&-"
    // writes nothing on standard output, and succeeds.
    const bool written = answer.out.empty() || WriteAll(report, answer.out);
    const int writeError = errno;
    const bool said = answer.err.empty() || WriteAll(stderr, answer.err);
    if (!written) ReportLostOutput(kProgram, writeError);
    if (written && said) return answer.status;
    return answer.status == kOk ? kFailed : answer.status;
}
