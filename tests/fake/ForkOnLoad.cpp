// A library in the pad library's name that starts a process while it is
// loaded and leaves it running, holding the files it was given. Its id is
// written where ZELKPOS_FORK_PID says before the loading ends, for a test to
// see the process gone.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Fork {
    Fork() {
        const pid_t child = fork();
        if (child == 0)
            for (;;) pause();
        if (const char *file = std::getenv("ZELKPOS_FORK_PID"))
            if (std::FILE *f = std::fopen(file, "w")) {
                std::fprintf(f, "%d\n", static_cast<int>(child));
                std::fclose(f);
            }
    }
} started;

} // namespace
