// The library's three entry points as a table, so that the link can call a
// library bound when the program was loaded (USignPad.cpp) or one loaded at
// run time (the installer's diagnosis). Nothing here refers to the library's
// symbols themselves.
#pragma once

#include "zelkpos.h"

#include <cstdint>
#include <optional>
#include <string>

namespace signpad {

struct PosLibrary {
    decltype(&ZELK_POS_TRANS) trans = nullptr;
    decltype(&CallPosSetKey) setKey = nullptr;
    decltype(&CallPosSetPath) setPath = nullptr;
};

// SignPadInit through the given entry points; *result receives the
// library's result code when the library was called (untouched otherwise).
bool InitThrough(const PosLibrary &library, const std::string &comPort, std::optional<int32_t> *result);

// SignPadRequest through the given entry points, likewise.
bool RequestThrough(const PosLibrary &library, const std::string &saleAmt, std::string &signData,
                    std::optional<int32_t> *result);

} // namespace signpad
