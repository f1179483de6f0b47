// A libzelkpos.so for measuring: the first call into it prints the
// wall-clock time (ns) and ends the program.
#include "zelkpos.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

int32_t Stop() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    _exit(0);
}

} // namespace

extern "C" {
ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) { return Stop(); }
ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) { return Stop(); }
ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) { return Stop(); }
}
