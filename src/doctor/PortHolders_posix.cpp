#include "PortFacts_posix.h"

#include "PortText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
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

// Whether one of the process's open files is `device`.
bool HasOpen(const std::string &fds, const std::string &device) {
    DIR *dir = opendir(fds.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent *fd = readdir(dir)) {
        char target[PATH_MAX];
        const ssize_t n = readlink((fds + "/" + fd->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && device.compare(0, std::string::npos, target, static_cast<std::size_t>(n)) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

std::string ProcessText(long pid, const SystemPaths &paths) {
    std::string name = Head(paths.proc + "/" + std::to_string(pid) + "/comm", 64);
    name = name.substr(0, name.find('\n'));
    return "프로세스 " + std::to_string(pid) + (name.empty() ? "" : " (" + Shown(name) + ")");
}

bool Alive(long pid, const SystemPaths &paths) {
    if (pid <= 0 || pid > INT_MAX) return false;
    if (access((paths.proc + "/" + std::to_string(pid)).c_str(), F_OK) == 0) return true;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string Holders(const std::string &device, const SystemPaths &paths, pid_t self) {
    DIR *proc = opendir(paths.proc.c_str());
    if (proc == nullptr) return {};
    std::vector<long> pids;
    while (const dirent *entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (!AllDigits(pid) || pid.size() > 10 || std::stol(pid) == self) continue;
        if (HasOpen(paths.proc + "/" + pid + "/fd", device)) pids.push_back(std::stol(pid));
    }
    closedir(proc);
    std::sort(pids.begin(), pids.end());
    std::string holders;
    for (std::size_t i = 0; i < pids.size() && i < 4; ++i)
        holders += (holders.empty() ? "" : ", ") + ProcessText(pids[i], paths);
    if (pids.size() > 4) holders += " 외 " + std::to_string(pids.size() - 4) + "개";
    return holders;
}

} // namespace doctor
