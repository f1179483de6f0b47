#include "SerialPorts.h"

#include "PortOrder.h"
#include "PortText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/stat.h>
#include <unistd.h>

namespace doctor {
namespace {

bool StartsWith(const std::string &text, const char *start) {
    return text.rfind(start, 0) == 0;
}

// The first line of a small sysfs file, or empty.
std::string FirstLine(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    std::string line(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    line = line.substr(0, line.find('\n'));
    return line;
}

// The name a symbolic link's target ends in ("ftdi_sio" from .../drivers/ftdi_sio).
std::string LinkName(const std::string &path) {
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    const std::string text(target, static_cast<std::size_t>(n));
    return text.substr(text.find_last_of('/') + 1);
}

// A ttyS* with a UART behind it: the kernel makes 4 or 32 of them whether
// or not the hardware is there. The serial core tells the UART's type, 0
// (PORT_UNKNOWN) when there is none; a kernel without that file is asked
// whether a driver holds the device. Nothing is opened.
bool HasUart(const std::string &sysTty, const std::string &name) {
    const std::string type = FirstLine(sysTty + name + "/type");
    if (!type.empty()) return type != std::to_string(PORT_UNKNOWN);
    struct stat st {};
    return stat((sysTty + name + "/device/driver").c_str(), &st) == 0;
}

// The USB product's name, read from the first USB device above the
// interface the tty hangs on; else the driver's, skipping the serial
// core's own "port" and "ctrl" drivers that newer kernels put in between.
std::string DeviceName(const std::string &sysTty, const std::string &name) {
    std::string driver;
    char resolved[PATH_MAX];
    if (realpath((sysTty + name + "/device").c_str(), resolved) != nullptr) {
        std::string dir = resolved;
        for (int up = 0; up < 4 && dir.size() > 1; ++up) {
            const std::string product = FirstLine(dir + "/product");
            if (!product.empty()) {
                const std::string maker = FirstLine(dir + "/manufacturer");
                return Shown(maker.empty() || product.find(maker) != std::string::npos ? product : maker + " " + product);
            }
            const std::string link = LinkName(dir + "/driver");
            if (driver.empty() && !link.empty() && link != "port" && link != "ctrl") driver = link;
            dir = dir.substr(0, dir.find_last_of('/'));
        }
    }
    const std::string uart = StartsWith(name, "ttyS") ? "UART" : "";
    if (driver.empty()) return uart;
    return (uart.empty() ? "" : uart + ", ") + "드라이버 " + Shown(driver);
}

} // namespace

std::vector<SerialPort> SerialPorts() {
    return SerialPorts(SystemPaths{});
}

std::vector<SerialPort> SerialPorts(const SystemPaths &paths) {
    const std::string sysTty = paths.sys + "/class/tty/";
    std::vector<SerialPort> ports;
    DIR *dir = opendir(sysTty.c_str());
    if (dir == nullptr) return ports;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const bool usb = StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM");
        if (!usb && !(StartsWith(name, "ttyS") && HasUart(sysTty, name))) continue;
        ports.push_back({Shown(name), DeviceName(sysTty, name)});
    }
    closedir(dir);
    std::sort(ports.begin(), ports.end(),
              [](const SerialPort &a, const SerialPort &b) { return NaturalLess(a.name, b.name); });
    return ports;
}

} // namespace doctor
