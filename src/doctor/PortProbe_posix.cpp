#include "PortProbe.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace doctor {
namespace {

bool AllDigits(const std::string &text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "3" is COM3, which Linux calls ttyS2; a name is a device under /dev.
std::string DevicePath(const std::string &port) {
    if (AllDigits(port) && port.size() <= 3 && std::stoi(port) > 0) return "/dev/ttyS" + std::to_string(std::stoi(port) - 1);
    if (!port.empty() && port[0] == '/') return port;
    return "/dev/" + port;
}

std::string ProcessName(long pid) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    std::string name(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return name.substr(0, name.find('\n'));
}

std::string Process(long pid) {
    const std::string name = ProcessName(pid);
    return "프로세스 " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
}

// The other processes that have the device open, as far as this user may
// look: the programs to close.
std::string Holders(const std::string &device) {
    char wanted[PATH_MAX];
    if (realpath(device.c_str(), wanted) == nullptr) return {};
    std::string holders;
    DIR *proc = opendir("/proc");
    if (proc == nullptr) return {};
    int found = 0;
    while (const dirent *entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (!AllDigits(pid) || std::stol(pid) == getpid()) continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR *dir = opendir(fds.c_str());
        if (dir == nullptr) continue;
        while (const dirent *fd = readdir(dir)) {
            char target[PATH_MAX];
            const ssize_t n = readlink((fds + "/" + fd->d_name).c_str(), target, sizeof target - 1);
            if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != wanted) continue;
            if (found++ < 4) holders += (holders.empty() ? "" : ", ") + Process(std::stol(pid));
            break;
        }
        closedir(dir);
    }
    closedir(proc);
    return holders;
}

// A UUCP lock file names the process that holds the port: ten ASCII digits
// (HDB), or a binary int from older programs. 0 when it names none.
long LockOwner(const std::string &path, bool &present) {
    present = false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    present = true;
    struct stat st {};
    char buffer[32];
    const ssize_t n = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? read(fd, buffer, sizeof buffer) : -1;
    close(fd);
    if (n == 4) {
        int32_t pid = 0;
        std::memcpy(&pid, buffer, 4);
        if (pid > 0) return pid;
    }
    if (n <= 0) return 0;
    std::string text(buffer, static_cast<std::size_t>(n));
    text.erase(0, text.find_first_not_of(' '));
    text = text.substr(0, text.find_first_of(" \n"));
    return AllDigits(text) && text.size() <= 10 ? std::atol(text.c_str()) : 0;
}

bool Alive(long pid) {
    return pid > 0 && pid <= INT_MAX && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The lock file's name: the device's path below /dev with '/' as '_'
// ("LCK..ttyS0", "LCK..pts_3").
std::string LockFile(const std::string &device) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device.substr(device.find_last_of('/') + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    return "/var/lock/LCK.." + name;
}

std::string UserName() {
    const passwd *user = getpwuid(geteuid());
    return user != nullptr ? user->pw_name : "uid " + std::to_string(geteuid());
}

bool InSession(gid_t gid) {
    if (getegid() == gid) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = getgroups(count, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

bool InGroupDatabase(gid_t gid) {
    const passwd *user = getpwuid(geteuid());
    if (user == nullptr) return false;
    int n = 256;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &n) < 0) {
        groups.resize(static_cast<std::size_t>(n)); // n is now how many there are
        if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &n) < 0) return false;
    }
    return std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

std::string NoPermission(const std::string &device, const struct stat &st) {
    const group *owner = getgrgid(st.st_gid);
    const std::string groupName = owner != nullptr ? owner->gr_name : std::to_string(st.st_gid);
    const std::string user = UserName();
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    const std::string head = device + "의 그룹은 " + groupName + ", 모드 " + mode + ": ";
    if (InSession(st.st_gid))
        return head + "사용자 " + user + "은(는) 그 그룹에 있지만 그룹에게도 읽고 쓸 권한이 없습니다. 장치의 권한(udev 규칙)을 확인하십시오";
    if (InGroupDatabase(st.st_gid))
        return head + "사용자 " + user + "은(는) 그 그룹에 들었지만 이 로그인에는 아직 반영되지 않았습니다. 로그아웃했다가 다시 로그인하십시오";
    return head + "사용자 " + user + "은(는) 그 그룹에 없습니다. 관리자가 'sudo usermod -aG " + groupName + " " + user +
           "'로 그룹에 넣은 뒤 다시 로그인하십시오";
}

} // namespace

PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &) {
    PortProbe probe;
    probe.device = DevicePath(port);
    struct stat st {};
    if (stat(probe.device.c_str(), &st) != 0) {
        probe.state = errno == ENOENT || errno == ENOTDIR ? PortProbe::State::Absent : PortProbe::State::Unknown;
        probe.detail = probe.device + ": " + std::strerror(errno);
        return probe;
    }
    if (!S_ISCHR(st.st_mode)) {
        probe.state = PortProbe::State::Absent;
        probe.detail = probe.device + "은(는) 장치가 아닙니다";
        return probe;
    }
    // Programs that follow the UUCP convention leave the port alone while
    // the lock's process lives.
    bool locked = false;
    const std::string lock = LockFile(probe.device);
    const long owner = LockOwner(lock, locked);
    if (locked && Alive(owner)) {
        probe.state = PortProbe::State::InUse;
        probe.detail = "잠금 파일 " + lock + ": " + Process(owner);
        return probe;
    }
    if (locked)
        probe.notes.push_back("잠금 파일 " + lock + "은(는) 오래된 것입니다 (" +
                              (owner > 0 ? "프로세스 " + std::to_string(owner) + " 없음" : std::string("프로세스 번호 없음")) +
                              "): 지워도 됩니다");

    const int fd = open(probe.device.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            probe.state = PortProbe::State::NoPermission;
            probe.detail = NoPermission(probe.device, st);
        } else if (error == EBUSY) {
            probe.state = PortProbe::State::InUse;
            const std::string holders = Holders(probe.device);
            probe.detail = "다른 프로그램이 독점(TIOCEXCL)하고 있습니다" + (holders.empty() ? "" : ": " + holders);
        } else if (error == ENXIO || error == ENODEV || error == ENOENT) {
            probe.state = PortProbe::State::Absent;
            probe.detail = probe.device + ": " + std::strerror(error);
        } else {
            probe.detail = probe.device + ": " + std::strerror(error);
        }
        return probe;
    }
    // Root opens a port held exclusively all the same: ask the port.
    int exclusive = 0;
    if (isatty(fd) && ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        probe.state = PortProbe::State::InUse;
        const std::string holders = Holders(probe.device);
        probe.detail = "다른 프로그램이 독점(TIOCEXCL)하고 있습니다" + (holders.empty() ? "" : ": " + holders);
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            probe.state = PortProbe::State::InUse;
            const std::string holders = Holders(probe.device);
            probe.detail = "다른 프로그램이 flock으로 잠갔습니다" + (holders.empty() ? "" : ": " + holders);
        } else {
            probe.detail = std::string("flock: ") + std::strerror(error);
        }
    } else {
        flock(fd, LOCK_UN);
        probe.state = PortProbe::State::Free;
    }
    close(fd);
    return probe;
}

} // namespace doctor
