// A library in the pad library's name whose loading moves its process into
// its parent's process group, out of reach of a signal to its own, and then
// never ends. It writes its process's id where ZELKPOS_LEAVE_PID says.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Leave {
    Leave() {
        setpgid(0, getpgid(getppid()));
        if (const char *file = std::getenv("ZELKPOS_LEAVE_PID"))
            if (std::FILE *f = std::fopen(file, "w")) {
                std::fprintf(f, "%d\n", static_cast<int>(getpid()));
                std::fclose(f);
            }
        for (;;) pause();
    }
} leave;

} // namespace
