// A library in the pad library's name whose loading never ends. It writes
// its process's id where ZELKPOS_HANG_PID says, for a test to see the
// process gone.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Hang {
    Hang() {
        if (const char *file = std::getenv("ZELKPOS_HANG_PID"))
            if (std::FILE *f = std::fopen(file, "w")) {
                std::fprintf(f, "%d\n", static_cast<int>(getpid()));
                std::fclose(f);
            }
        for (;;) pause();
    }
} hang;

} // namespace
