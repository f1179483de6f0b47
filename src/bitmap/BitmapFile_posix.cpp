#include "BitmapFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bitmap {

BitmapFile::~BitmapFile() {
    Close();
}

void BitmapFile::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

BitmapFile::Status BitmapFile::Open(const std::string &path) {
    Close();
    // Non-blocking, so that a FIFO without a writer or a device returns at
    // once instead of holding the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return Status::OpenFailed;
    }
    handle_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        Close();
        return Status::OpenFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        Close();
        return Status::NotRegularFile;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error_ = errno;
        Close();
        return Status::OpenFailed;
    }
    size_ = st.st_size;
    return Status::Ok;
}

std::string BitmapFile::ErrorText() const {
    return std::strerror(error_);
}

std::int64_t BitmapFile::Read(char *buffer, std::int64_t n) {
    std::int64_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(static_cast<int>(handle_), buffer + got, static_cast<size_t>(n - got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            error_ = errno;
            return -1;
        }
        if (r == 0) break;
        got += r;
    }
    return got;
}

} // namespace bitmap
