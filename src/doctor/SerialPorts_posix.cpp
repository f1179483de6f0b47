#include "SerialPorts.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace doctor {

std::vector<std::string> SerialPorts() {
    std::vector<std::string> ports;
    DIR *dir = opendir("/sys/class/tty");
    if (dir == nullptr) return ports;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Virtual terminals and pseudo-terminals have no device behind them.
        struct stat st {};
        if (stat(("/sys/class/tty/" + name + "/device").c_str(), &st) == 0) ports.push_back(name);
    }
    closedir(dir);
    std::sort(ports.begin(), ports.end());
    return ports;
}

std::vector<std::string> PortNames(const std::string &port) {
    std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
    std::vector<std::string> names{name};
    const bool number = !port.empty() && port.size() <= 3 &&
                        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number && std::stoi(port) > 0) names.push_back("ttyS" + std::to_string(std::stoi(port) - 1));
    return names;
}

} // namespace doctor
