// The pad library's entry points under a symbol version that is not the
// default (ZELK_POS_TRANS@ZELK_1, hidden): the loader binds the programs'
// unversioned references to the first version a library defines, hidden or
// not, while dlsym() finds none of them.
#include "zelkpos.h"

extern "C" {

int32_t ZELKPOS_CALL TransV1(int32_t, const char *, char *) {
    return 0;
}
int32_t ZELKPOS_CALL SetKeyV1(int32_t, int32_t, int32_t) {
    return 0;
}
int32_t ZELKPOS_CALL SetPathV1(const char *) {
    return 0;
}

} // extern "C"

__asm__(".symver TransV1, ZELK_POS_TRANS@ZELK_1");
__asm__(".symver SetKeyV1, CallPosSetKey@ZELK_1");
__asm__(".symver SetPathV1, CallPosSetPath@ZELK_1");
