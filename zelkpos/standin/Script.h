// Scripted outcomes of the simulated pad, so that every answer of the real
// library can be seen without hardware. Read once from the environment:
//   ZELKPOS_INIT_RESULTS  results of the next initialisations (code 240)
//   ZELKPOS_SIGN_RESULTS  results of the next signature requests (code 232)
// Each is a comma-separated list of 32-bit integers, used in order, one per
// transaction; once a list is used up the pad behaves normally. In the
// signature list 0 means "the customer signs". A list with an item that is
// not such an integer is refused whole (Settings.h).
#pragma once

#include <cstdint>
#include <optional>

namespace zelkpos_sim {

enum class Transaction { Init, Sign };

// The scripted result of the next transaction of this kind, if any.
std::optional<int32_t> NextScriptedResult(Transaction kind);

} // namespace zelkpos_sim
