/*
 * Writes to a console window as text, else as bytes through the C library, and tells the caller of
 * any loss.
 */
#include "Output.h"

#include "Console.h"

#include <cerrno>
#include <cstring>

bool WriteAll(std::FILE *stream, const std::string &text) {
    if (stream == nullptr) {
        errno = EBADF;
        return false;
    }
    if (bool written = false; WriteToConsoleWindow(stream, text, written)) return written;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return false;
    // Buffered bytes can still fail after fwrite took them, so success waits for the flush.
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

void ReportLostOutput(const char *program, int error) {
    WriteAll(stderr, ForConsole(std::string(program) + ": 표준출력에 쓰지 못했습니다: " + std::strerror(error) + "\n"));
}
