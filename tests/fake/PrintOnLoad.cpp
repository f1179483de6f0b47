// A library in the pad library's name that prints a line on standard output
// and one on standard error while it is loaded, as a vendor's banner does.
#include <cstdio>

namespace {

struct Print {
    Print() {
        std::fputs("zelkpos banner on standard output\n", stdout);
        std::fflush(stdout);
        std::fputs("zelkpos banner on standard error\n", stderr);
    }
} print;

} // namespace
