#include "ReportStream.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kNotYet = -2;

// Standard output's own descriptor, moved away from 1; kNotYet until then,
// -1 when there was none.
int kept = kNotYet;

// Moves standard output away from descriptor 1 and points 1 at standard
// error (or /dev/null when that is closed too). Only system calls: this runs
// before the C library's users are initialised.
void SeparateOutput() {
    kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) { // no standard error either
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && null != STDOUT_FILENO) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
}

// The program's pre-initialisers run before any shared library it was
// linked with is initialised, so that a library that writes as it loads
// (a banner from a constructor, flushed or written straight to descriptor
// 1) already finds standard output moved away. Constructors of the program,
// even with a priority, would run after the libraries'.
void SeparateOutputFirst(int, char **, char **) {
    SeparateOutput();
}

[[gnu::section(".preinit_array"), gnu::used]] void (*const separateOutputFirst)(int, char **, char **) =
    SeparateOutputFirst;

} // namespace

std::FILE *KeepOutputForReport() {
    // Nothing is flushed first: what a library printed while it loaded and
    // left in the buffer goes to standard error with the rest.
    if (kept == kNotYet) SeparateOutput(); // linked where pre-initialisers do not run
    if (kept < 0) return nullptr;
    std::FILE *report = fdopen(kept, "w");
    if (report == nullptr) close(kept);
    kept = -1;
    return report;
}
