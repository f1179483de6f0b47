// A library that loads well and crashes in its first transaction, as one
// built against another pad's protocol may.
#include "zelkpos.h"

#include <csignal>

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) {
    std::raise(SIGSEGV);
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
