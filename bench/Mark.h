// The moment a measured program reaches its mark, on one line of standard
// output: the wall-clock time in nanoseconds, the process's peak resident
// memory so far in KiB and the processor time it has used so far (user and
// system) in microseconds; then the program ends at once.
#pragma once

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

[[noreturn]] inline void PrintMarkAndExit() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage); // ru_maxrss: KiB on Linux
    const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
                          usage.ru_stime.tv_usec;
    std::printf("%lld %ld %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss,
                cpu);
    std::fflush(stdout);
    _exit(0);
}
