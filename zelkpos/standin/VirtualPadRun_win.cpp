#include "VirtualPadRun.h"

namespace zelkpos_sim {

// The virtual pad program is built with Qt for Linux only; on Windows the
// stand-in signs by itself, and asking for the virtual pad finds no pad.
std::optional<PadAnswer> RunVirtualPad(const PadRequest &) {
    return std::nullopt;
}

} // namespace zelkpos_sim
