// The moment a measured program reaches its mark: the wall-clock time in
// nanoseconds on standard output, then the program ends at once.
#pragma once

#include <cstdio>
#include <ctime>
#include <unistd.h>

[[noreturn]] inline void PrintWallClockAndExit() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    _exit(0);
}
