// Usage errors in the operator's words. CLI11 words its own errors in
// English; signpad and signpad-doctor say them in Korean, the same way.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class ParseError;
}

inline bool StartsWithDash(const std::string &word) {
    return !word.empty() && word[0] == '-';
}

// Whether `word` stands among the options, before any "--".
bool BeforeEndOfOptions(const std::vector<std::string> &args, const std::string &word);

// Whether the command line asks for JSON ("--json" before "--"), looked at
// before it is parsed, so that a usage error is reported as JSON too. The
// arguments may be the system's own bytes: "--json" is the same in every
// character set the console reads.
inline bool AsksForJson(const std::vector<std::string> &args) {
    return BeforeEndOfOptions(args, "--json");
}

// Arguments that do not decode from the locale's character set.
inline constexpr char kUndecodedArguments[] = "인자를 이 로케일의 문자 집합에서 변환할 수 없습니다";

// CLI11's error for the arguments `args` in Korean; its own words where it
// is of a kind not known here.
std::string UsageErrorReason(const CLI::ParseError &error, const std::vector<std::string> &args);

// The error for a value that CLI11 took from before "--" although it begins
// with '-' ("-5", "-", "---x"): before "--" a value never does, so that a
// mistyped option or a negative amount is never sent. Empty when there is
// none. `values` are the values the command line gave.
std::string DashValueError(const std::vector<std::string> &args, const std::vector<std::string> &values);

// The error for a flag written with a value ("--json=1", "--json=", in any
// place before "--"): a flag takes none, so that a script's "--json=0"
// never turns JSON on, nor anything else. `flags` are the program's flags;
// empty when there is none.
std::string FlagValueError(const std::vector<std::string> &args, const std::vector<std::string> &flags);

// The error for `option` written with an empty value in one word ("--port=",
// a script's --port="$PORT" with PORT empty) before "--": CLI11 would take
// the next word as its value. Empty when there is none.
std::string EmptyValueError(const std::vector<std::string> &args, const std::string &option);
