#include "UsageError.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The arguments a CLI11 message lists, joined by single spaces in the order
// CLI11 met them (the arguments' own order reversed, as it is given them),
// taken back as the arguments they were: "COM 4" is one argument, not two.
// Split on spaces only where the list does not match the arguments.
std::vector<std::string> Listed(const std::string &list, const std::vector<std::string> &args) {
    std::vector<std::string> listed;
    std::size_t at = 0;
    for (auto arg = args.rbegin(); arg != args.rend() && at < list.size(); ++arg) {
        const std::size_t end = at + arg->size();
        if (arg->empty() || list.compare(at, arg->size(), *arg) != 0 || (end < list.size() && list[end] != ' '))
            continue;
        listed.push_back(*arg);
        at = end + 1;
    }
    return at >= list.size() ? listed : Words(list);
}

std::string Quoted(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &word : words) text += (text.empty() ? "'" : ", '") + word + "'";
    return text;
}

std::string NoValue(const std::string &option) {
    return "'" + option + "': 값이 없습니다";
}

std::string UnusableValue(const std::string &option, const std::string &value) {
    return "'" + option + "': '" + value + "'은(는) 쓸 수 없는 값입니다";
}

// The words before "--".
std::vector<std::string> WordsBeforeEnd(const std::vector<std::string> &args) {
    return {args.begin(), std::find(args.begin(), args.end(), std::string("--"))};
}

// "The following argument(s) were not expected: A B": options nobody knows,
// or values with no place left.
std::string Extras(const std::string &what, const std::vector<std::string> &args) {
    const std::size_t colon = what.find(": ");
    if (colon == std::string::npos) return {};
    std::vector<std::string> words = Listed(what.substr(colon + 2), args);
    std::reverse(words.begin(), words.end()); // CLI11 met them last first, as it was given them
    // CLI11 may list the end of the options among what is left: it is no
    // argument, and a "--" after it is a value.
    if (const auto end = std::find(words.begin(), words.end(), std::string("--")); end != words.end())
        words.erase(end);
    if (words.empty()) return {};
    std::size_t options = 0;
    for (const std::string &word : words) options += StartsWithDash(word) && BeforeEndOfOptions(args, word) ? 1 : 0;
    const char *kind = options == words.size() ? "알 수 없는 옵션입니다"
                       : options == 0          ? "남는 인자입니다"
                                               : "알 수 없는 옵션이나 남는 인자입니다";
    return Quoted(words) + ": " + kind;
}

// "A subcommand is required", "AMOUNT is required".
std::string Required(const std::string &what) {
    const std::string tail = " is required";
    if (what.size() <= tail.size() || what.compare(what.size() - tail.size(), tail.size(), tail) != 0) return {};
    const std::string name = what.substr(0, what.size() - tail.size());
    if (name == "A subcommand") return "명령이 없습니다";
    return "필요한 인자가 없습니다: " + name;
}

// "--port: At Most 1 required but received 2" (given twice), or an option
// whose value is missing ("--port: 1 required TEXT missing", "Expected
// exactly 1 arguments to --port, got 0").
std::string Mismatch(const std::string &what) {
    std::string name;
    const std::string expected = "arguments to ";
    if (const std::size_t at = what.find(expected); at != std::string::npos) {
        const std::size_t start = at + expected.size();
        name = what.substr(start, what.find(',', start) - start);
    } else if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
        name = what.substr(0, colon);
    }
    if (name.empty() || name.find(' ') != std::string::npos) return {};
    if (what.find("At Most") != std::string::npos) return "'" + name + "': 한 번만 쓸 수 있습니다";
    return NoValue(name);
}

// "Could not convert: --init = x": a value an option cannot take.
std::string Conversion(const std::string &what) {
    const std::string head = "Could not convert: ";
    const std::size_t equals = what.find(" = ");
    if (what.compare(0, head.size(), head) != 0 || equals == std::string::npos || equals < head.size()) return {};
    return UnusableValue(what.substr(head.size(), equals - head.size()), what.substr(equals + 3));
}

} // namespace

std::string UsageErrorReason(const CLI::ParseError &error, const std::vector<std::string> &args) {
    const std::string what = error.what();
    std::string text;
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) text = Extras(what, args);
    else if (dynamic_cast<const CLI::RequiredError *>(&error)) text = Required(what);
    else if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) text = Mismatch(what);
    else if (dynamic_cast<const CLI::ConversionError *>(&error)) text = Conversion(what);
    return text.empty() ? what : text;
}

bool BeforeEndOfOptions(const std::vector<std::string> &args, const std::string &word) {
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    return std::find(args.begin(), end, word) != end;
}

std::string DashValueError(const std::vector<std::string> &args, const std::vector<std::string> &values) {
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    for (const std::string &value : values) {
        if (!StartsWithDash(value) || std::find(args.begin(), end, value) == end) continue;
        // Every word after "--" is taken as a value; a value given more
        // often than it stands there came from before it, as a word of its
        // own ("--json record sign -- --json" gives "--json" once, from after
        // "--"; "--port=-5" is the option's own business).
        const auto given = std::count(values.begin(), values.end(), value);
        const auto after = end == args.end() ? 0 : std::count(end + 1, args.end(), value);
        if (given > after) return "'" + value + "': '-'로 시작하는 값은 -- 뒤에 씁니다";
    }
    return {};
}

std::string FlagValueError(const std::vector<std::string> &args, const std::vector<std::string> &flags) {
    for (const std::string &word : WordsBeforeEnd(args)) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || !StartsWithDash(word)) continue;
        const std::string name = word.substr(0, equals);
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) return UnusableValue(name, word.substr(equals + 1));
    }
    return {};
}

std::string EmptyValueError(const std::vector<std::string> &args, const std::string &option) {
    const std::vector<std::string> options = WordsBeforeEnd(args);
    return std::find(options.begin(), options.end(), option + "=") != options.end() ? NoValue(option) : std::string();
}
