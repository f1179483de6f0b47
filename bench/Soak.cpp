// Soak: many initialisation and signature cycles against the stand-in pad in
// one process; prints the resident memory after a warm-up and at the end.
// usage: signpad_soak [CYCLES [--any-growth]]
//   (default 10000 cycles; exit 1 on a failed cycle, or when memory grew
//   unless --any-growth, for runs under a memory checker)
#include "MessageBox.h"
#include "USignPad.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr long kWarmUp = 100;
constexpr long kAllowedGrowthKiB = 64; // page-level noise of the allocator

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

bool Cycle() {
    std::string signData;
    return signpad::SignPadInit("3") && signpad::SignPadRequest("1004", signData) && !signData.empty();
}

} // namespace

int main(int argc, char **argv) {
    const long cycles = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    const bool checkGrowth = !(argc > 2 && std::string(argv[2]) == "--any-growth");
    long failures = 0;
    signpad::SetMessageBox([&failures](const std::string &text) {
        if (failures++ == 0) std::fprintf(stderr, "first failure: %s\n", text.c_str());
    });
    for (long i = 0; i < kWarmUp; ++i) Cycle();
    const long start = ResidentKiB();
    for (long i = 0; i < cycles; ++i) Cycle();
    const long end = ResidentKiB();
    std::printf("cycles: %ld (after %ld to warm up), failures: %ld\n", cycles, kWarmUp, failures);
    std::printf("resident memory: %ld KiB at the start, %ld KiB at the end\n", start, end);
    if (checkGrowth && end - start > kAllowedGrowthKiB) {
        std::fprintf(stderr, "resident memory grew by %ld KiB\n", end - start);
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
