#include "CommandLine.h"

#include "Arguments.h"

#include <algorithm>
#include <iterator>

namespace {

// Flags of the program, taken before and after the command. No object
// that must be constructed: the command line is also read when a library
// ends the program before the program's own objects are made, or after
// they are gone.
constexpr const char *kGlobalFlags[] = {"--json", "--help", "--version"};

bool GlobalFlag(const std::string &word) {
    return std::find(std::begin(kGlobalFlags), std::end(kGlobalFlags), word) != std::end(kGlobalFlags);
}

Grammar CommandGrammar(Command command) {
    Grammar grammar;
    grammar.flags.assign(std::begin(kGlobalFlags), std::end(kGlobalFlags));
    switch (command) {
    case Command::Sign:
        grammar.options = {"--port"};
        [[fallthrough]];
    case Command::RecordSign:
        grammar.values = {"AMOUNT"};
        grammar.required = 1;
        break;
    case Command::Init:
    case Command::RecordInit:
        grammar.values = {"PORT"};
        break;
    }
    return grammar;
}

// A global flag written with a value before the command ("--json=1 init"):
// refused, though the command after it is still recognised.
bool GlobalFlagWithValue(const std::string &word) {
    const std::size_t equals = word.find('=');
    return equals != std::string::npos && GlobalFlag(word.substr(0, equals));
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

Parsed ParseCommandLine(const std::vector<std::string> &args) {
    Parsed parsed;
    parsed.request.json = AsksForJson(args);
    if (AsksForHelp(args)) {
        parsed.action = Action::Help;
        return parsed;
    }

    // The command's name: the first words that are not the program's flags,
    // before "--".
    std::string error; // a flag given a value before the command comes first
    std::size_t at = 0;
    std::optional<Command> command;
    bool record = false;
    for (; at < args.size() && args[at] != "--"; ++at) {
        const std::string &word = args[at];
        if (GlobalFlag(word)) continue;
        if (GlobalFlagWithValue(word)) {
            if (error.empty()) error = UnusableValue(word.substr(0, word.find('=')), word.substr(word.find('=') + 1));
            continue;
        }
        if (word == "init" || word == "sign") {
            command = record ? (word == "init" ? Command::RecordInit : Command::RecordSign)
                             : (word == "init" ? Command::Init : Command::Sign);
            ++at;
            break;
        }
        if (word == "record" && !record) {
            record = true;
            continue;
        }
        if (error.empty()) error = IsOptionWord(word) ? UnknownOption(word) : UnknownCommand(word);
        break;
    }
    parsed.command = command;
    Reading reading;
    if (command) {
        reading = ReadArguments(CommandGrammar(*command), std::vector<std::string>(args.begin() + at, args.end()));
        if (error.empty()) error = reading.error;
    }
    // --version wherever it stands before "--", as --help, unless a flag
    // was given a value.
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    const bool flagWithValue = std::any_of(args.begin(), end, GlobalFlagWithValue);
    if (std::find(args.begin(), end, std::string("--version")) != end && !flagWithValue) {
        parsed.action = Action::Version;
        return parsed;
    }
    if (error.empty() && !command) error = kNoCommand;
    Request &request = parsed.request;
    if (command) {
        request.command = *command;
        if (const auto port = reading.options.find("--port"); port != reading.options.end()) request.port = port->second;
        else if (*command == Command::Init || *command == Command::RecordInit)
            if (!reading.values.empty()) request.port = reading.values.front();
        if (*command == Command::Sign || *command == Command::RecordSign)
            if (!reading.values.empty()) request.amount = reading.values.front();
    }
    // "--port=-5": no value before "--" begins with '-', in one word with
    // its option either.
    if (error.empty() && reading.options.count("--port") != 0 && StartsWithDash(request.port))
        error = "'--port': '-'로 시작하는 포트는 보낼 수 없습니다";
    if (!error.empty()) {
        parsed.action = Action::Refuse;
        parsed.usageError = error;
        return parsed;
    }
    parsed.action = Action::Run;
    return parsed;
}
