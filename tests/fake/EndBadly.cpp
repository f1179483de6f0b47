// A library in the pad library's name that loads and works, and whose
// finaliser, as the program ends, dies of SIGSEGV or, with
// ZELKPOS_END_EXIT set, ends the process with that status.
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

__attribute__((destructor)) void EndBadly() {
    if (const char *status = std::getenv("ZELKPOS_END_EXIT"); status != nullptr && *status != 0) _exit(std::atoi(status));
    std::raise(SIGSEGV);
}

} // namespace
