// The command line of signpad, read strictly.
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

// What the command line asks for.
enum class Action {
    Run,     // the request
    Help,    // the usage on standard output
    Version, // the version and the library loaded
    Refuse,  // a usage error: nothing is sent
};

struct Parsed {
    Action action = Action::Refuse;
    Request request;                // with a usage error, only json is sure
    std::string usageError;         // why the command line is refused
    std::optional<Command> command; // the command named, as far as it was recognised
};

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;
// The pad library ended the program before its command was done (as it
// loaded, or while it was called), whatever status it ended with.
inline constexpr int kLibraryEnded = 3;

// args: UTF-8, without the program's name.
Parsed ParseCommandLine(const std::vector<std::string> &args);

// The usage text.
std::string UsageText();
