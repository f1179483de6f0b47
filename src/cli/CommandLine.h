// The command line of signpad, parsed strictly.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class Command { Init, Sign, RecordInit, RecordSign };

// As typed: "init", "sign", "record init", "record sign".
const char *CommandName(Command command);

struct Request {
    Command command = Command::Init;
    std::string port = "3";
    std::string amount;
    bool json = false;
};

// What parsing decided: run the request, or stop at once with a status and
// the text to print (usage or version), or a usage error.
struct Parsed {
    bool run = false;
    Request request; // with a usage error, only json is known
    int status = 0;
    std::string out;                // usage or version, for standard output
    std::string usageError;         // why the command line is refused (status kUsage)
    std::optional<Command> command; // the command a usage error is for, when one was recognised
};

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// args: UTF-8, without the program's name. version: the --version text.
Parsed ParseCommandLine(const std::vector<std::string> &args, const std::string &version);

// The usage text.
std::string UsageText();
