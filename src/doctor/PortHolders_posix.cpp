#include "PortFacts_posix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sstream>
#include <vector>

namespace doctor {
namespace {

bool AllDigits(const std::string &text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first `limit` bytes of a small file, empty when it cannot be read.
std::string Head(const std::string &path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes(limit, '\0');
    const ssize_t n = read(fd, bytes.data(), limit);
    close(fd);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

enum class Seen { No, Yes, Unreadable };

// Whether one of the process's open files is `device`; Unreadable when this
// user may not look (the process has gone: No).
Seen HasOpen(const std::string &fds, const std::string &device) {
    DIR *dir = opendir(fds.c_str());
    if (dir == nullptr) return errno == ENOENT ? Seen::No : Seen::Unreadable;
    Seen found = Seen::No;
    while (const dirent *fd = readdir(dir)) {
        char target[PATH_MAX];
        const ssize_t n = readlink((fds + "/" + fd->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && device.compare(0, std::string::npos, target, static_cast<std::size_t>(n)) == 0) {
            found = Seen::Yes;
            break;
        }
    }
    closedir(dir);
    return found;
}

// A kernel thread (PF_KTHREAD in the flags, the ninth field of stat, which
// every user may read): it holds no file of a user's.
bool KernelThread(const std::string &process) {
    const std::string stat = Head(process + "/stat", 512);
    const std::size_t comm = stat.rfind(')');
    if (comm == std::string::npos) return false;
    std::istringstream fields(stat.substr(comm + 1));
    std::string field;
    unsigned long flags = 0;
    for (int i = 3; i <= 9 && fields >> field; ++i)
        if (i == 9) flags = std::strtoul(field.c_str(), nullptr, 10);
    return (flags & 0x00200000UL) != 0;
}

} // namespace

std::string ProcessName(long pid, const SystemPaths &paths) {
    const std::string name = Head(paths.proc + "/" + std::to_string(pid) + "/comm", 64);
    return name.substr(0, name.find('\n'));
}

bool Alive(long pid, const SystemPaths &paths) {
    if (pid <= 0 || pid > INT_MAX) return false;
    if (access((paths.proc + "/" + std::to_string(pid)).c_str(), F_OK) == 0) return true;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

HolderScan FindHolders(const std::string &device, const SystemPaths &paths, pid_t self) {
    HolderScan scan;
    DIR *proc = opendir(paths.proc.c_str());
    if (proc == nullptr) return scan;
    std::vector<long> pids;
    while (const dirent *entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (!AllDigits(pid) || pid.size() > 10 || std::stol(pid) == self) continue;
        const std::string process = paths.proc + "/" + pid;
        const Seen seen = HasOpen(process + "/fd", device);
        if (seen == Seen::Yes) pids.push_back(std::stol(pid));
        else if (seen == Seen::Unreadable && !KernelThread(process)) scan.unchecked.push_back(std::stol(pid));
    }
    closedir(proc);
    std::sort(pids.begin(), pids.end());
    std::sort(scan.unchecked.begin(), scan.unchecked.end());
    for (long pid : pids) scan.holders.push_back({pid, ProcessName(pid, paths)});
    return scan;
}

} // namespace doctor
