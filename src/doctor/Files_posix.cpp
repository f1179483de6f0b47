#include "Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doctor {

bool Exists(const std::string &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool IsSpecialFile(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool ProbeWrite(const std::string &dir, std::string &why) {
    const std::string path = dir + "/.signpad-doctor-" + std::to_string(getpid());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    static const char kProbe[] = "signpad-doctor";
    const bool wrote = write(fd, kProbe, sizeof kProbe) == static_cast<ssize_t>(sizeof kProbe);
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    unlink(path.c_str());
    if (!wrote || !closed) {
        why = std::strerror(wrote ? errno : writeError);
        return false;
    }
    return true;
}

void RemoveEmptyDirectory(const std::string &dir) {
    rmdir(dir.c_str());
}

bool ReadStart(const std::string &path, unsigned char *data, std::size_t size, std::size_t &got, std::string &why) {
    got = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = S_ISDIR(st.st_mode) ? "디렉터리입니다" : "보통 파일이 아닙니다";
        return false;
    }
    while (got < size) {
        const ssize_t n = read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return true;
}

} // namespace doctor
