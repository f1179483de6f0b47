#include "USignPad.h"

#include "PosLibrary.h"

namespace signpad {
namespace {

// The entry points bound when the program was loaded.
const PosLibrary &BoundLibrary() {
    static const PosLibrary library{&ZELK_POS_TRANS, &CallPosSetKey, &CallPosSetPath};
    return library;
}

} // namespace

bool SignPadInit(const std::string &comPort, std::optional<int32_t> *result) {
    return InitThrough(BoundLibrary(), comPort, result);
}

bool SignPadRequest(const std::string &saleAmt, std::string &signData, std::optional<int32_t> *result) {
    return RequestThrough(BoundLibrary(), saleAmt, signData, result);
}

} // namespace signpad
