// The moment a measured program reaches its mark, on one line of standard
// output: the wall-clock time in nanoseconds since 1970, the process's peak
// memory so far in KiB (resident set on Linux, working set on Windows) and
// the processor time it has used so far (user and system) in microseconds;
// then the program ends at once.
#pragma once

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>

[[noreturn]] inline void PrintMarkAndExit() {
    FILETIME now {};
    GetSystemTimeAsFileTime(&now); // 100 ns since 1601
    const auto ticks = [](const FILETIME &t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const long long since1970 = static_cast<long long>(ticks(now) - 116444736000000000ULL) * 100;
    PROCESS_MEMORY_COUNTERS memory {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    FILETIME created {}, exited {}, kernel {}, user {};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%lld %llu %llu\n", since1970,
                                static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024),
                                (ticks(kernel) + ticks(user)) / 10);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 0);
    ExitProcess(0);
}
#else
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
#endif
