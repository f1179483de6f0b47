/*
 * Opens a path, makes sure it is a regular file and lends a positioned reader to the callback. The
 * descriptor is closed once the callback returns, so the reader must not be kept beyond it.
 */
#include "ElfFile_posix.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doctor {

bool WithElfFile(const std::string &path, const std::function<void(const ReadAt &, uint64_t)> &use, std::string &why,
                 int &error) {
    error = 0;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer, before fstat could tell what it
    // is.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        why = std::strerror(error);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = S_ISDIR(st.st_mode) ? "디렉터리입니다" : "보통 파일이 아닙니다";
        return false;
    }
    const ReadAt read = [fd](uint64_t offset, unsigned char *data, std::size_t size) {
        std::size_t got = 0;
        // The sum must neither wrap nor exceed what the signed off_t holds; such an offset reads
        // nothing more.
        while (got < size && offset + got >= offset && offset + got <= uint64_t(INT64_MAX)) {
            const ssize_t n = pread(fd, data + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    };
    use(read, static_cast<uint64_t>(st.st_size));
    close(fd);
    return true;
}

} // namespace doctor
