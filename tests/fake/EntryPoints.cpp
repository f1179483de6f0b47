// The pad library's three entry points, doing nothing, for the libraries in
// its name whose fault lies elsewhere: the programs bind to them and start,
// so that what the library does as it loads is what they meet.
#include "zelkpos.h"

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
