#include "NativeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelkpos_sim {
namespace {

const char kSignatureName[] = "서명이미지.bmp";

bool WriteAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file of our own in dir: O_EXCL, so nothing that stands there already is opened.
int CreateTemporary(const std::string &dir, std::string &path) {
    // The name need not be secret: O_EXCL makes it ours, and a name taken
    // already is passed over.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.%08lx.tmp", static_cast<long>(getpid()), counter++,
                      static_cast<unsigned long>(now.tv_nsec));
        path = dir + "/" + kSignatureName + suffix;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

bool ReplaceSignatureFile(const std::string &dir, const std::string &bytes) {
    std::string temporary;
    const int fd = CreateTemporary(dir, temporary);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes);
    if (close(fd) != 0 || !written || rename(temporary.c_str(), (dir + "/" + kSignatureName).c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool RemoveSignatureFile(const std::string &dir) {
    return unlink((dir + "/" + kSignatureName).c_str()) == 0 || errno == ENOENT;
}

bool AppendToFile(const std::string &path, const std::string &text, std::string &reason) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = false;
    if (fstat(fd, &info) != 0) reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) reason = "not a regular file";
    else if (info.st_nlink != 1) reason = "a file with more than one name"; // a hard link planted there
    else if (!(ok = WriteAll(fd, text))) reason = std::strerror(errno);
    close(fd);
    return ok;
}

std::string UtcNow() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc {};
    gmtime_r(&now.tv_sec, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec / 1000000);
    return text;
}

} // namespace zelkpos_sim
