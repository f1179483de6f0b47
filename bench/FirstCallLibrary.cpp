// A libzelkpos.so for measuring: the first call into it prints the mark
// (Mark.h) and ends the program.
#include "Mark.h"
#include "zelkpos.h"

namespace {

int32_t Stop() {
    PrintMarkAndExit();
}

} // namespace

extern "C" {
ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) { return Stop(); }
ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) { return Stop(); }
ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) { return Stop(); }
}
