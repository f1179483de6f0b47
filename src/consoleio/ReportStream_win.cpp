#include "ReportStream.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

std::FILE *KeepOutputForReport() {
    // The C runtime's descriptor for this program, the process's handle for
    // a library with a runtime of its own.
    const int kept = _dup(_fileno(stdout));
    if (_fileno(stdout) >= 0 && _fileno(stderr) >= 0) _dup2(_fileno(stderr), _fileno(stdout));
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    if (kept < 0) return nullptr;
    std::FILE *report = _fdopen(kept, "w");
    if (report == nullptr) _close(kept);
    return report;
}
