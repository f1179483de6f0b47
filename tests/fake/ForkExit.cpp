// The pad library's entry points, answering 0, in a library that starts a
// helper process as it loads and again in each transaction, the helper
// ending with exit(0) (as a vendor's helper that forks and gives up does).
// The parent waits for each helper, so that whatever the helper writes is
// written before the parent goes on.
#include "zelkpos.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void HelperThatExits() {
    const pid_t child = fork();
    if (child == 0) std::exit(0);
    if (child > 0) waitpid(child, nullptr, 0);
}

struct Helper {
    Helper() { HelperThatExits(); }
} helper;

} // namespace

extern "C" {

ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t, const char *, char *) {
    HelperThatExits();
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t, int32_t, int32_t) {
    return 0;
}

ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *) {
    return 0;
}

} // extern "C"
