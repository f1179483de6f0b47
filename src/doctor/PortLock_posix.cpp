#include "PortFacts_posix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace doctor {

std::optional<long> LockPid(const std::string &bytes) {
    // Text first: a 4-byte "195\n" is text, and a binary pid below 2^24
    // (every pid_max) has a NUL byte, which text never has.
    const std::size_t first = bytes.find_first_not_of(" \t");
    if (first != std::string::npos && bytes[first] >= '0' && bytes[first] <= '9') {
        std::size_t end = first;
        long pid = 0;
        for (; end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9'; ++end) {
            if (end - first >= 10) return std::nullopt;
            pid = pid * 10 + (bytes[end] - '0');
        }
        // What follows the number: a blank, a line break, or nothing.
        if (end < bytes.size() && std::strchr(" \t\r\n", bytes[end]) == nullptr) return std::nullopt;
        if (pid <= 0 || pid > INT32_MAX) return std::nullopt;
        return pid;
    }
    if (bytes.size() == 4) {
        int32_t pid = 0;
        std::memcpy(&pid, bytes.data(), 4);
        if (pid > 0) return pid;
    }
    return std::nullopt;
}

std::string LockFile(const std::string &device, const SystemPaths &paths) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device.substr(device.find_last_of('/') + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    return paths.lock + "/LCK.." + name;
}

} // namespace doctor
