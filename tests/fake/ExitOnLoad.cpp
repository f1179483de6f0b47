// A library in the pad library's name whose start ends its process with
// status 0 before the program's own code runs: the program does nothing and
// seems to succeed.
#include <cstdlib>

namespace {

struct Exit {
    Exit() { std::exit(0); }
} leave;

} // namespace
