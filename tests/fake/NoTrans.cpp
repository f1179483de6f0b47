// A library with the pad library's name and two of its three entry points:
// ZELK_POS_TRANS is missing.
#include "zelkpos.h"

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
