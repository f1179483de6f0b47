// A library whose start-up code sleeps for 15 seconds, longer than any
// till waits for a program to open; a signal does not cut its sleep short.
#include <cerrno>
#include <ctime>

namespace {

struct Slow {
    Slow() {
        timespec left{15, 0};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
} slow;

} // namespace
