// The command line of signpad, parsed strictly.
#pragma once

#include <string>
#include <vector>

enum class Command { Init, Sign, RecordInit, RecordSign };

struct Request {
    Command command = Command::Init;
    std::string port = "3";
    std::string amount;
    bool json = false;
};

// What parsing decided: run the request, or stop at once with a status and
// the text to print (usage, version or the usage error).
struct Parsed {
    bool run = false;
    Request request;
    int status = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// args: UTF-8, without the program's name. version: the --version text.
Parsed ParseCommandLine(const std::vector<std::string> &args, const std::string &version);

// The usage text.
std::string UsageText();
