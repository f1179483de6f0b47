#include "Arguments.h"

#include <algorithm>

namespace {

bool Among(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A character an option's name may begin with: none of the blanks and
// controls, nor '-' (then it is a value: "---x"); a digit begins a
// negative number ("-5"), which is a value too.
bool NameStart(char c, bool shortName) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7F && c != '-' && !(shortName && c >= '0' && c <= '9');
}

std::string Quoted(const std::vector<std::string> &words) {
    std::string text;
    for (const std::string &word : words) text += (text.empty() ? "'" : ", '") + word + "'";
    return text;
}

// Options nobody knows and values with no place left, named in their order.
std::string Extras(const std::vector<std::string> &words, std::size_t options) {
    const char *kind = options == words.size() ? "알 수 없는 옵션입니다"
                       : options == 0          ? "남는 인자입니다"
                                               : "알 수 없는 옵션이나 남는 인자입니다";
    return Quoted(words) + ": " + kind;
}

} // namespace

bool IsOptionWord(const std::string &word) {
    if (word.size() < 2 || word[0] != '-') return false;
    if (word[1] != '-') return NameStart(word[1], true);
    return word.size() > 2 && NameStart(word[2], false);
}

bool BeforeEndOfOptions(const std::vector<std::string> &args, const std::string &word) {
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    return std::find(args.begin(), end, word) != end;
}

bool AsksForHelp(const std::vector<std::string> &args) {
    return BeforeEndOfOptions(args, "-h") || BeforeEndOfOptions(args, "--help");
}

std::string NoValue(const std::string &option) {
    return "'" + option + "': 값이 없습니다";
}

std::string UnusableValue(const std::string &option, const std::string &value) {
    return "'" + option + "': '" + value + "'은(는) 쓸 수 없는 값입니다";
}

std::string UnknownOption(const std::string &word) {
    return "'" + word + "': 알 수 없는 옵션입니다";
}

std::string UnknownCommand(const std::string &word) {
    return "'" + word + "': 알 수 없는 명령입니다";
}

Reading ReadArguments(const Grammar &grammar, const std::vector<std::string> &args) {
    Reading reading;
    // Each kind of error as it is met; the first kind in this order is said.
    std::string flagValue, missingValue, twice, dashValue;
    std::vector<std::string> extras;
    std::size_t unknownOptions = 0;
    const auto noteFirst = [](std::string &slot, std::string text) {
        if (slot.empty()) slot = std::move(text);
    };
    const auto takeValue = [&](const std::string &value) {
        if (reading.values.size() < grammar.values.size()) reading.values.push_back(value);
        else extras.push_back(value);
    };

    bool ended = false; // past "--"
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (ended) {
            takeValue(word);
            continue;
        }
        if (word == "--") {
            ended = true;
            continue;
        }
        if (!IsOptionWord(word)) {
            if (StartsWithDash(word)) noteFirst(dashValue, "'" + word + "': '-'로 시작하는 값은 -- 뒤에 씁니다");
            takeValue(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (Among(grammar.flags, name)) {
            if (equals != std::string::npos) noteFirst(flagValue, UnusableValue(name, word.substr(equals + 1)));
            else ++reading.flags[name];
            continue;
        }
        if (Among(grammar.options, name)) {
            std::string value;
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
                // "--port=" is no value, whatever follows: a script's
                // --port="$PORT" with PORT empty never takes the next word.
                if (value.empty()) {
                    noteFirst(missingValue, NoValue(name));
                    continue;
                }
            } else if (i + 1 < args.size() && args[i + 1] != "--" && !IsOptionWord(args[i + 1])) {
                value = args[++i];
                if (StartsWithDash(value)) noteFirst(dashValue, "'" + value + "': '-'로 시작하는 값은 -- 뒤에 씁니다");
            } else {
                noteFirst(missingValue, NoValue(name));
                continue;
            }
            if (reading.options.count(name) != 0) noteFirst(twice, "'" + name + "': 한 번만 쓸 수 있습니다");
            else reading.options[name] = value;
            continue;
        }
        extras.push_back(word);
        ++unknownOptions;
    }

    reading.flagGivenValue = !flagValue.empty();
    if (!flagValue.empty()) reading.error = flagValue;
    else if (!missingValue.empty()) reading.error = missingValue;
    else if (!twice.empty()) reading.error = twice;
    else if (!dashValue.empty()) reading.error = dashValue;
    else if (!extras.empty()) reading.error = Extras(extras, unknownOptions);
    else if (reading.values.size() < grammar.required)
        reading.error = "필요한 인자가 없습니다: " + grammar.values[reading.values.size()];
    return reading;
}
