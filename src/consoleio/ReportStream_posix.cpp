#include "ReportStream.h"

#include <fcntl.h>
#include <unistd.h>

std::FILE *KeepOutputForReport() {
    // Nothing is flushed first: what a library printed while it loaded and
    // left in the buffer goes to standard error with the rest.
    const int kept = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) { // no standard error either
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && null != STDOUT_FILENO) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    if (kept < 0) return nullptr;
    std::FILE *report = fdopen(kept, "w");
    if (report == nullptr) close(kept);
    return report;
}
