// A zelkpos.dll whose ZELK_POS_TRANS is forwarded to vendorcore.dll, which
// is not installed (forwarded.def): the loader looks for that DLL when the
// programs start.
#include "zelkpos.h"

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
