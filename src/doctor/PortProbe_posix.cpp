#include "PortProbe.h"

#include "PortFacts_posix.h"
#include "PortName.h"
#include "PortText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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
    DeviceAccess access;
    access.device = device;
    access.group = owner != nullptr ? owner->gr_name : std::to_string(st.st_gid);
    access.gid = st.st_gid;
    access.mode = st.st_mode & 07777;
    access.user = UserName();
    access.inSession = InSession(st.st_gid);
    access.inDatabase = InGroupDatabase(st.st_gid);
    return NoPermissionAdvice(access);
}

std::string Joined(const std::string &what, const std::string &holders) {
    return what + (holders.empty() ? "" : ": " + holders);
}

// Opens the port without waiting and closes it again; `holders` are the
// processes found to have it open.
void Open(PortProbe &probe, const struct stat &st, const std::string &holders) {
    const int fd = open(probe.device.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) {
            probe.state = PortProbe::State::InUse;
            probe.detail = Joined("다른 프로그램이 독점(TIOCEXCL)하고 있습니다", holders);
        } else if (!holders.empty()) {
            probe.state = PortProbe::State::InUse;
            probe.detail = Joined("열어 두고 있습니다", holders);
        } else if (error == EACCES || error == EPERM) {
            probe.state = PortProbe::State::NoPermission;
            probe.detail = NoPermission(probe.device, st);
        } else if (error == ENXIO || error == ENODEV || error == ENOENT) {
            probe.state = PortProbe::State::Absent;
            probe.detail = probe.device + ": " + std::strerror(error);
        } else {
            probe.detail = probe.device + ": " + std::strerror(error);
        }
        return;
    }
    // Root opens a port held exclusively all the same: ask the port.
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        probe.state = PortProbe::State::InUse;
        probe.detail = Joined("다른 프로그램이 독점(TIOCEXCL)하고 있습니다", holders);
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            probe.state = PortProbe::State::InUse;
            probe.detail = Joined("다른 프로그램이 flock으로 잠갔습니다", holders);
        } else {
            probe.detail = std::string("flock: ") + std::strerror(error);
        }
    } else {
        flock(fd, LOCK_UN);
        if (!holders.empty()) {
            probe.state = PortProbe::State::InUse;
            probe.detail = Joined("열어 두고 있습니다", holders);
        } else {
            probe.state = PortProbe::State::Free;
        }
    }
    close(fd);
}

} // namespace

PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &ports) {
    return ProbePort(port, ports, SystemPaths{});
}

PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &, const SystemPaths &paths) {
    PortProbe probe;
    const PortName name = NamePort(port, PortSystem::Linux);
    if (name.device.empty()) {
        probe.state = PortProbe::State::Absent;
        probe.device = name.sent;
        probe.detail = NoComNumberText(name.sent);
        return probe;
    }
    probe.device = name.device;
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
    // Only a serial device is opened: opening another device can do
    // something (a watchdog starts counting down).
    const DeviceKind kind = KindOf(st.st_rdev, paths);
    if (kind.kind != DeviceKind::Serial && kind.kind != DeviceKind::PseudoTerminal) {
        probe.state = PortProbe::State::Absent;
        probe.detail = probe.device + "은(는) 직렬 포트가 아닙니다 (" +
                       (kind.kind == DeviceKind::Terminal ? "터미널 " : "장치 종류 ") +
                       (kind.name.empty() ? std::string("알 수 없음") : Shown(kind.name)) + ")";
        return probe;
    }
    // A link such as /dev/serial/by-id/... is known to the lock files and
    // to the processes by the device it points at.
    char resolved[PATH_MAX];
    const std::string device = realpath(probe.device.c_str(), resolved) != nullptr ? resolved : probe.device;

    // Programs that follow the UUCP convention leave the port alone while
    // the lock's process lives.
    const std::string lock = LockFile(device, paths);
    struct stat lockStat {};
    if (lstat(lock.c_str(), &lockStat) == 0) {
        std::string bytes;
        const int fd = S_ISREG(lockStat.st_mode) ? open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (fd >= 0) {
            char buffer[32];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) bytes.assign(buffer, static_cast<std::size_t>(n));
            close(fd);
        }
        const long owner = LockPid(bytes);
        if (Alive(owner, paths)) {
            probe.state = PortProbe::State::InUse;
            probe.detail = "잠금 파일 " + lock + ": " + ProcessText(owner, paths);
            return probe;
        }
        probe.staleLocks.push_back({lock, owner});
    }
    Open(probe, st, Holders(device, paths, getpid()));
    return probe;
}

} // namespace doctor
