// A library whose start-up code raises SIGPIPE, as one that writes to a
// closed pipe does: a process that does not ignore it dies of it.
#include <csignal>

namespace {

struct Pipe {
    Pipe() { std::raise(SIGPIPE); }
} pipe;

} // namespace
