#include "PortFacts_posix.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace doctor {
namespace {

// The type column of the line of /proc/tty/drivers whose major and minor
// range hold the device ("serial", "pty:slave", "system:/dev/tty",
// "console"); empty when none does. A line reads: name, /dev/base, major,
// a minor or minor range "0-1048575", type.
std::string DriverType(unsigned major, unsigned minor, const SystemPaths &paths) {
    std::ifstream drivers(paths.proc + "/tty/drivers");
    std::string line;
    while (std::getline(drivers, line)) {
        std::istringstream fields(line);
        std::string name, base, range, type;
        unsigned driverMajor = 0;
        if (!(fields >> name >> base >> driverMajor >> range >> type) || driverMajor != major) continue;
        const std::size_t dash = range.find('-');
        try {
            const unsigned long first = std::stoul(range.substr(0, dash));
            const unsigned long last = dash == std::string::npos ? first : std::stoul(range.substr(dash + 1));
            if (minor >= first && minor <= last) return type;
        } catch (const std::exception &) {
            continue;
        }
    }
    return {};
}

// The device's class in sysfs ("tty", "mem", "watchdog"), empty when sysfs
// has no entry for it (pseudo-terminals have none).
std::string SysfsClass(unsigned major, unsigned minor, const SystemPaths &paths) {
    const std::string link =
        paths.sys + "/dev/char/" + std::to_string(major) + ":" + std::to_string(minor) + "/subsystem";
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    const std::string text(target, static_cast<std::size_t>(n));
    return text.substr(text.find_last_of('/') + 1);
}

} // namespace

DeviceKind KindOf(dev_t device, const SystemPaths &paths) {
    const unsigned major = ::major(device), minor = ::minor(device);
    const std::string type = DriverType(major, minor, paths);
    const std::string sysfsClass = SysfsClass(major, minor, paths);
    if (type == "serial") return {DeviceKind::Serial, type};
    // A pseudo-terminal plays a serial port (socat, a test's port).
    if (type == "pty:slave") return {DeviceKind::PseudoTerminal, type};
    // The console, a virtual terminal, /dev/tty, /dev/ptmx, a pty's master.
    if (!type.empty()) return {DeviceKind::Terminal, type};
    // A tty driver the kernel's list does not name (no /proc to read).
    if (sysfsClass == "tty") return {DeviceKind::Serial, sysfsClass};
    return {DeviceKind::Other, sysfsClass};
}

} // namespace doctor
