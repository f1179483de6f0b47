#include "LibraryIdentity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doctor {

LibraryIdentity IdentifyLibrary(const std::string &path) {
    LibraryIdentity identity;
    identity.path = path;
    // Without blocking: a FIFO put in the library's place never holds the
    // doctor up; only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        identity.why = std::strerror(errno);
        return identity;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        identity.why = "보통 파일이 아닙니다";
        close(fd);
        return identity;
    }
    identity.modified = st.st_mtime;
    const ReadAt read = [fd](uint64_t offset, unsigned char *data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    };
    DescribeLibrary(read, static_cast<uint64_t>(st.st_size), identity);
    identity.read = true;
    close(fd);
    return identity;
}

} // namespace doctor
