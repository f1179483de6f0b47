// A library in the pad library's name that dies while the loader opens it,
// as one whose pages are gone from its file does.
#include <csignal>

namespace {

struct Crash {
    Crash() { std::raise(SIGBUS); }
} crash;

} // namespace
