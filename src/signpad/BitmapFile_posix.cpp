#include "BitmapHeaders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace signpad {

BitmapHeaders ReadBitmapHeaders(const std::string &path) {
    BitmapHeaders failed;
    // Non-blocking, so that a FIFO planted at the path cannot hold the
    // program in open(); the type is then checked on what was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failed.reason = std::strerror(errno);
        return failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        failed.reason = "Not a regular file";
        return failed;
    }
    unsigned char data[kBitmapHeadersSize];
    std::size_t got = 0;
    while (got < sizeof data) {
        const ssize_t n = read(fd, data + got, sizeof data - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed.reason = std::strerror(errno);
            close(fd);
            return failed;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return ParseBitmapHeaders(data, got, static_cast<uint64_t>(st.st_size));
}

} // namespace signpad
