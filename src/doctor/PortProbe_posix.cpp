#include "PortProbe.h"

#include "PortFacts_posix.h"
#include "PortName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// The effective user, since the kernel checks an open against the effective ids rather than the
// real ones.
std::string UserName() {
    const passwd *user = getpwuid(geteuid());
    return user != nullptr ? user->pw_name : "uid " + std::to_string(geteuid());
}

// The groups this process really has, which it got when its session began. The effective group is
// compared separately because getgroups need not include it.
bool InSession(gid_t gid) {
    if (getegid() == gid) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = getgroups(count, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// The groups the account has on record. After a user is added to a group, this is true while
// InSession stays false until a new login.
bool InGroupDatabase(gid_t gid) {
    const passwd *user = getpwuid(geteuid());
    if (user == nullptr) return false;
    int n = 256;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    // Too small an array makes getgrouplist return -1 and store the needed count in n, so the
    // second try has room.
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &n) < 0) {
        groups.resize(static_cast<std::size_t>(n)); // n is now how many there are
        if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &n) < 0) return false;
    }
    return std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

Facts NoPermission(const struct stat &st) {
    const group *owner = getgrgid(st.st_gid);
    return {{"group", owner != nullptr ? owner->gr_name : std::to_string(st.st_gid)},
            {"gid", st.st_gid},
            {"mode", st.st_mode & 07777},
            {"user", UserName()},
            {"inSession", InSession(st.st_gid)},
            {"inDatabase", InGroupDatabase(st.st_gid)}};
}

Facts HolderFacts(const std::vector<Holder> &holders) {
    Facts list = Facts::array();
    for (const Holder &holder : holders) list.push_back({{"pid", holder.pid}, {"name", holder.name}});
    return list;
}

void Found(PortProbe &probe, PortProbe::State state, Facts facts) {
    probe.state = state;
    probe.facts = std::move(facts);
}

// Opens the port without waiting and closes it again. `scan` holds the
// processes found to have it open and those that could not be looked into;
// `lockUnclear` a lock file that names no process for certain.
void Open(PortProbe &probe, const struct stat &st, const HolderScan &scan, bool lockUnclear) {
    using State = PortProbe::State;
    const Facts holders = HolderFacts(scan.holders);
    const int fd = open(probe.device.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY) Found(probe, State::InUse, {{"how", "exclusive"}, {"holders", holders}});
        else if (!scan.holders.empty()) Found(probe, State::InUse, {{"how", "open"}, {"holders", holders}});
        else if (error == EACCES || error == EPERM) Found(probe, State::NoPermission, NoPermission(st));
        else if (error == ENXIO || error == ENODEV || error == ENOENT) Found(probe, State::Absent, {{"why", "notFound"}, {"error", std::strerror(error)}});
        else Found(probe, State::Unknown, {{"why", "open"}, {"error", std::strerror(error)}});
        return;
    }
    // Root opens a port held exclusively all the same: ask the port.
    int exclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        Found(probe, State::InUse, {{"how", "exclusive"}, {"holders", holders}});
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) Found(probe, State::InUse, {{"how", "flock"}, {"holders", holders}});
        else Found(probe, State::Unknown, {{"why", "flock"}, {"error", std::strerror(error)}});
    } else {
        flock(fd, LOCK_UN);
        if (!scan.holders.empty()) Found(probe, State::InUse, {{"how", "open"}, {"holders", holders}});
        // Nothing seen holds it; whether nothing does, only what could be
        // seen can tell.
        else if (!scan.unchecked.empty() || lockUnclear)
            Found(probe, State::Unconfirmed, {{"uncheckedPids", scan.unchecked}, {"lockUnclear", lockUnclear}});
        else Found(probe, State::Free, Facts::object());
    }
    close(fd);
}

std::string Hex(const std::string &bytes) {
    std::string hex;
    for (unsigned char byte : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", byte);
        hex += (hex.empty() ? "" : " ") + std::string(part);
    }
    return hex;
}

} // namespace

PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &ports) {
    return ProbePort(port, ports, SystemPaths{});
}

PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &, const SystemPaths &paths) {
    using State = PortProbe::State;
    PortProbe probe;
    const PortName name = NamePort(port, PortSystem::Linux);
    if (name.device.empty()) {
        probe.device = name.sent;
        Found(probe, State::Absent, {{"why", "noComNumber"}});
        return probe;
    }
    probe.device = name.device;
    struct stat st {};
    if (stat(probe.device.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) Found(probe, State::Absent, {{"why", "notFound"}, {"error", std::strerror(error)}});
        else Found(probe, State::Unknown, {{"why", "stat"}, {"error", std::strerror(error)}});
        return probe;
    }
    if (!S_ISCHR(st.st_mode)) {
        Found(probe, State::Absent, {{"why", "notDevice"}});
        return probe;
    }
    // Only a serial device is opened: opening another device can do
    // something (a watchdog starts counting down).
    const DeviceKind kind = KindOf(st.st_rdev, paths);
    if (kind.kind != DeviceKind::Serial && kind.kind != DeviceKind::PseudoTerminal) {
        Found(probe, State::Absent,
              {{"why", "notSerial"}, {"kind", kind.kind == DeviceKind::Terminal ? "terminal" : "other"}, {"driver", kind.name}});
        return probe;
    }
    // A link such as /dev/serial/by-id/... is known to the lock files and
    // to the processes by the device it points at.
    char resolved[PATH_MAX];
    const std::string device = realpath(probe.device.c_str(), resolved) != nullptr ? resolved : probe.device;

    // Programs that follow the UUCP convention leave the port alone while
    // the lock's process lives. A lock that names no process for certain
    // is never called stale.
    const std::string lock = LockFile(device, paths);
    struct stat lockStat {};
    bool lockUnclear = false;
    if (lstat(lock.c_str(), &lockStat) == 0) {
        std::string bytes;
        const int fd = S_ISREG(lockStat.st_mode) ? open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (fd >= 0) {
            char buffer[64];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) bytes.assign(buffer, static_cast<std::size_t>(n));
            close(fd);
        }
        const std::optional<long> owner = fd >= 0 ? LockPid(bytes) : std::nullopt;
        if (owner && Alive(*owner, paths)) {
            Found(probe, State::InUse,
                  {{"how", "lockFile"}, {"lockFile", lock}, {"holders", HolderFacts({{*owner, ProcessName(*owner, paths)}})}});
            return probe;
        }
        lockUnclear = !owner;
        probe.locks.push_back({lock, owner, Hex(bytes.substr(0, 16))});
    }
    Open(probe, st, FindHolders(device, paths, getpid()), lockUnclear);
    return probe;
}

} // namespace doctor
