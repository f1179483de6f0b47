#include "CommandLine.h"

#include "UsageError.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

// Why no command was found, where CLI11 says only that one is missing: the
// word where a command's name should stand (after --json and the names
// before it) is an option nobody knows or a word that is no command. Empty
// when there is no such word.
std::string MissingCommand(const std::vector<std::string> &args) {
    for (const std::string &arg : args) {
        if (arg == "--json" || arg == "init" || arg == "sign" || arg == "record") continue;
        if (arg == "--") return {};
        return "'" + arg + (StartsWithDash(arg) ? "': 알 수 없는 옵션입니다" : "': 알 수 없는 명령입니다");
    }
    return {};
}

} // namespace

const char *CommandName(Command command) {
    switch (command) {
    case Command::Init: return "init";
    case Command::Sign: return "sign";
    case Command::RecordInit: return "record init";
    case Command::RecordSign: return "record sign";
    }
    return "";
}

std::string UsageText() {
    return "사용법:\n"
           "  signpad init [--json] [PORT]               사인패드 초기화 (PORT 기본값 3)\n"
           "  signpad sign [--json] [--port PORT] AMOUNT 초기화 후 서명요청; 서명데이터를 표준출력에\n"
           "  signpad record init [--json] [PORT]        보낼 초기화 레코드를 16진수로 표시\n"
           "  signpad record sign [--json] AMOUNT        보낼 서명요청 레코드를 16진수로 표시\n"
           "  signpad --version                          버전과 불러온 zelkpos 라이브러리 파일\n"
           "  signpad -h | --help                        이 도움말\n"
           "옵션:\n"
           "  --json  결과를 JSON 객체 하나로 표준출력에 (실패해도)\n"
           "  --      옵션의 끝: 뒤의 인자는 '-'로 시작해도 값 (예: signpad sign -- -5)\n"
           "종료 상태: 0 성공, 1 알린 실패, 2 사용법 오류\n";
}

Parsed ParseCommandLine(const std::vector<std::string> &args, const std::string &version) {
    Parsed parsed;
    Request &request = parsed.request;

    CLI::App app("signpad", "signpad");
    app.set_version_flag("--version", [&version] { return version; });
    app.add_flag("--json", request.json);
    app.fallthrough(); // --json, --help and --version after the command too
    app.require_subcommand(1);
    CLI::App *init = app.add_subcommand("init");
    init->add_option("PORT", request.port);
    CLI::App *sign = app.add_subcommand("sign");
    sign->add_option("--port", request.port);
    sign->add_option("AMOUNT", request.amount)->required();
    CLI::App *record = app.add_subcommand("record");
    record->require_subcommand(1);
    CLI::App *recordInit = record->add_subcommand("init");
    recordInit->add_option("PORT", request.port);
    CLI::App *recordSign = record->add_subcommand("sign");
    recordSign->add_option("AMOUNT", request.amount)->required();

    // Help first, wherever it stands before "--", so that "sign -h" or
    // "sign --port -h" asks for help and never sends "-h".
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    if (std::any_of(args.begin(), end, [](const std::string &a) { return a == "-h" || a == "--help"; })) {
        parsed.out = UsageText();
        return parsed;
    }
    // A flag given a value is refused before CLI11 would read it as one
    // ("--json=0" as false, "--version=1" as --version); the command
    // line is still parsed for the command it names.
    const std::string flagError = FlagValueError(args, {"--json", "--help", "--version"});
    std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
    std::string error;
    bool missing = false; // something required, a command among them
    try {
        app.parse(reversed);
    } catch (const CLI::CallForVersion &e) {
        if (flagError.empty()) {
            parsed.out = std::string(e.what()) + "\n";
            return parsed;
        }
    } catch (const CLI::Success &) { // --help, in CLI11's own reading
        if (flagError.empty()) {
            parsed.out = UsageText();
            return parsed;
        }
    } catch (const CLI::RequiredError &e) {
        error = UsageErrorReason(e, args);
        missing = true;
    } catch (const CLI::ParseError &e) {
        error = UsageErrorReason(e, args);
    }

    // CLI11 counts a command as soon as it meets it, so a usage error knows
    // the command it is for.
    std::optional<Command> command;
    if (*init) command = Command::Init;
    if (*sign) command = Command::Sign;
    if (*recordInit) command = Command::RecordInit;
    if (*recordSign) command = Command::RecordSign;
    // CLI11 says only that a command is missing when the word is not one.
    if (!command && missing)
        if (const std::string why = MissingCommand(args); !why.empty()) error = why;
    // "--port=" is refused whatever CLI11 made of the words after it.
    if (const std::string empty = *sign ? EmptyValueError(args, "--port") : std::string(); !empty.empty()) error = empty;
    if (!flagError.empty()) error = flagError;
    if (error.empty()) error = DashValueError(args, {request.amount, request.port});
    if (error.empty() && *sign && StartsWithDash(request.port))
        error = "'--port': '-'로 시작하는 포트는 보낼 수 없습니다";
    if (!error.empty() || !command) {
        Parsed refused;
        refused.status = kUsage;
        refused.usageError = error.empty() ? "명령이 없습니다" : error;
        refused.command = command;
        refused.request.json = AsksForJson(args);
        return refused;
    }
    request.command = *command;
    parsed.run = true;
    return parsed;
}
