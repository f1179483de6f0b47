#include "Script.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace zelkpos_sim {
namespace {

// One item of the list; an item that is not a whole 32-bit number means no script.
std::optional<int32_t> ParseItem(const std::string &item) {
    if (item.empty()) return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(item.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

struct Script {
    std::vector<std::optional<int32_t>> results;
    std::size_t next = 0;

    explicit Script(const char *variable) {
        const char *text = std::getenv(variable);
        if (text == nullptr) return;
        std::string list = text;
        for (std::size_t start = 0;;) {
            const std::size_t comma = list.find(',', start);
            results.push_back(ParseItem(list.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
};

} // namespace

std::optional<int32_t> NextScriptedResult(Transaction kind) {
    static Script init("ZELKPOS_INIT_RESULTS");
    static Script sign("ZELKPOS_SIGN_RESULTS");
    Script &script = kind == Transaction::Init ? init : sign;
    if (script.next >= script.results.size()) return std::nullopt;
    return script.results[script.next++];
}

} // namespace zelkpos_sim
