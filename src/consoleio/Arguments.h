// The command line as signpad and signpad-doctor both read it, and its
// usage errors in the operator's words, each made where the argument that
// causes it is read.
//
// The rules: before "--" a word beginning with '-' and a letter (or "--" and
// one) is an option; a word beginning with '-' otherwise ("-5", "-",
// "---x") is a value, which before "--" is refused so that a mistyped
// option or a negative amount is never sent; after "--" every word is a
// value. A flag takes no value ("--json=0" is refused, never JSON turned
// off); an option with a value takes the next word ("--port 3") or its
// own ("--port=3"), but never "--" nor an option.
#pragma once

#include <map>
#include <string>
#include <vector>

inline bool StartsWithDash(const std::string &word) {
    return !word.empty() && word[0] == '-';
}

// Whether `word` is spelled as an option ("-x", "--port", "--port=3"),
// not as a value that begins with '-' ("-5", "-", "---x", "--").
bool IsOptionWord(const std::string &word);

// Whether `word` stands among the options, before any "--".
bool BeforeEndOfOptions(const std::vector<std::string> &args, const std::string &word);

// Whether the command line asks for JSON ("--json" before "--"), looked at
// before it is read, so that a usage error is reported as JSON too. The
// arguments may be the system's own bytes: "--json" is the same in every
// character set the console reads.
inline bool AsksForJson(const std::vector<std::string> &args) {
    return BeforeEndOfOptions(args, "--json");
}

// Whether "-h" or "--help" stands before "--": help wherever it is asked
// for, so that "sign --port -h" asks for help and never sends "-h".
bool AsksForHelp(const std::vector<std::string> &args);

// Arguments that do not decode from the locale's character set.
inline constexpr char kUndecodedArguments[] = "인자를 이 로케일의 문자 집합에서 변환할 수 없습니다";

// The usage errors' words.
std::string NoValue(const std::string &option);                                  // "'--port': 값이 없습니다"
std::string UnusableValue(const std::string &option, const std::string &value);  // a flag given one
std::string UnknownOption(const std::string &word);
std::string UnknownCommand(const std::string &word);
inline constexpr char kNoCommand[] = "명령이 없습니다";

// What a program (or one of its commands) takes after its name.
struct Grammar {
    std::vector<std::string> flags;   // take no value: "--json"
    std::vector<std::string> options; // take one, at most once: "--port"
    std::vector<std::string> values;  // the values' names in order ("AMOUNT"), each at most once
    std::size_t required = 0;         // how many of them must be given
};

// What a command line gave, as far as it could be read.
struct Reading {
    std::map<std::string, int> flags;          // each flag given, with how often
    std::map<std::string, std::string> options; // each option given, with its value
    std::vector<std::string> values;           // in order, at most as many as the grammar names
    std::string error;                         // the first usage error; empty when none
    bool flagGivenValue = false;               // the error is a flag given a value, which even help yields to
};

// Reads `args` (after the program's name, or after a command's name, a
// "--" among them) by `grammar`. When more than one thing is wrong, the
// error said is the first of: a flag given a value, an option's value
// missing ("--port=" among them), an option given twice, a value before
// "--" that begins with '-', options nobody knows and values with no place
// left (named together), a required value missing.
Reading ReadArguments(const Grammar &grammar, const std::vector<std::string> &args);
