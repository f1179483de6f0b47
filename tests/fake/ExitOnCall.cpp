// The pad library's entry points, ending the process with status 0 at the
// first transaction, as a library that gives up in the middle of a call.
#include "zelkpos.h"

#include <cstdlib>

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) {
    std::exit(0);
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
