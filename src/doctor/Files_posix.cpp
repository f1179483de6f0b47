/*
 * Answers the doctor's questions about paths with POSIX calls; reading goes through WithElfFile,
 * which turns away anything but a regular file.
 */
#include "Files.h"

#include "ElfFile_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doctor {

bool Exists(const std::string &path) {
    struct stat st {};
    // lstat does not follow a link, so a dangling one still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

bool IsSpecialFile(const std::string &path) {
    struct stat st {};
    // stat follows links, so a link to a FIFO is special too; a missing path is not.
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool ProbeWrite(const std::string &dir, std::string &why) {
    const std::string path = dir + "/.signpad-doctor-" + std::to_string(getpid());
    // O_EXCL makes an existing file of this name an error, so it is neither overwritten nor
    // removed.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    static const char kProbe[] = "signpad-doctor";
    const bool wrote = write(fd, kProbe, sizeof kProbe) == static_cast<ssize_t>(sizeof kProbe);
    // Saved at once, because close and unlink may change errno.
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
    // rmdir refuses a directory that still holds something.
    rmdir(dir.c_str());
}

bool ReadStart(const std::string &path, unsigned char *data, std::size_t size, std::size_t &got, std::string &why) {
    got = 0;
    int error = 0;
    return WithElfFile(path, [&](const ReadAt &read, uint64_t) { got = read(0, data, size); }, why, error);
}

} // namespace doctor
