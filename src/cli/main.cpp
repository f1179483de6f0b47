// signpad: the sign pad link from a console, for headless tills, scripted
// checks and installers. Messages go to standard error in the window's words;
// the status never claims success for output that was lost.
#include "CommandLine.h"
#include "Console.h"
#include "LoadedLibrary.h"
#include "Outcome.h"
#include "Report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string VersionText() {
    const std::string library = LoadedLibraryFile();
    return "signpad " SIGNPAD_VERSION "\nzelkpos: " + (library.empty() ? std::string("?") : library);
}

// Writes all of it and flushes; false when any of it was lost.
bool Write(std::FILE *stream, const std::string &text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return false;
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args;
    if (!ConsoleArguments(argc, argv, args)) {
        Write(stderr, ForConsole("signpad: 인자를 이 로케일의 문자 집합에서 변환할 수 없습니다\n" + UsageText()));
        return kUsage;
    }
    const Parsed parsed = ParseCommandLine(args, VersionText());
    if (!parsed.run) {
        const bool written = Write(stdout, ForConsole(parsed.out));
        Write(stderr, ForConsole(parsed.err));
        return written || parsed.status != kOk ? parsed.status : kFailed;
    }

    const Outcome outcome = Run(parsed.request);
    std::string out;
    std::string err;
    if (parsed.request.json)
        out = OutcomeJson(outcome); // UTF-8 whatever the locale, as JSON is
    else
        OutcomeText(outcome, out, err);
    const bool written = Write(stdout, out);
    const int writeError = errno;
    Write(stderr, err);
    if (!written) {
        Write(stderr, ForConsole(std::string("signpad: 표준출력에 쓰지 못했습니다: ") + std::strerror(writeError) + "\n"));
        return kFailed;
    }
    return outcome.ok ? kOk : kFailed;
}
