/*
 * Hands out the results listed in the environment one by one, with a separate list and position
 * for each transaction kind.
 */
#include "Script.h"

#include "Settings.h"

#include <vector>

namespace zelkpos_sim {
namespace {

struct Script {
    std::vector<int32_t> results;
    std::size_t next = 0;

    explicit Script(const char *variable) : results(ResultListSetting(variable)) {}
};

} // namespace

std::optional<int32_t> NextScriptedResult(Transaction kind) {
    // Both lists are read at the first call, whichever kind it is for; later changes to the
    // environment go unseen.
    static Script init("ZELKPOS_INIT_RESULTS");
    static Script sign("ZELKPOS_SIGN_RESULTS");
    Script &script = kind == Transaction::Init ? init : sign;
    if (script.next >= script.results.size()) return std::nullopt;
    return script.results[script.next++];
}

} // namespace zelkpos_sim
