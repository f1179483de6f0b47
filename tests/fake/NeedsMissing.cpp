// A zelkpos.dll whose entry points are all there but which needs a DLL that
// is nowhere: the loader refuses it with "module not found".
#include "zelkpos.h"

extern "C" __declspec(dllimport) int MissingFunction();

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) {
    return MissingFunction();
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
