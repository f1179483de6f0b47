// A library in the pad library's name whose loading never ends. It writes
// its process's id where ZELKPOS_HANG_PID says, for a test to see the
// process gone; where ZELKPOS_HANG_HELPER_PID says, it first starts a
// process of its own that waits too, and writes that one's id there.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void WritePid(const char *variable, pid_t pid) {
    if (const char *file = std::getenv(variable))
        if (std::FILE *f = std::fopen(file, "w")) {
            std::fprintf(f, "%d\n", static_cast<int>(pid));
            std::fclose(f);
        }
}

struct Hang {
    Hang() {
        if (std::getenv("ZELKPOS_HANG_HELPER_PID") != nullptr) {
            const pid_t helper = fork();
            if (helper == 0)
                for (;;) pause();
            WritePid("ZELKPOS_HANG_HELPER_PID", helper);
        }
        WritePid("ZELKPOS_HANG_PID", getpid());
        for (;;) pause();
    }
} hang;

} // namespace
