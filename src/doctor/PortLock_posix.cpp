#include "PortFacts_posix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace doctor {

long LockPid(const std::string &bytes) {
    // Text first: a 4-byte "195\n" is text. Read as an int, text's bytes
    // (0x0A and up in every place) would make a number beyond any pid.
    const bool text = !bytes.empty() && bytes.find_first_not_of("0123456789 \n") == std::string::npos &&
                      bytes.find_first_of("0123456789") != std::string::npos;
    if (text) {
        const std::size_t first = bytes.find_first_of("0123456789");
        const std::size_t end = std::min(bytes.find_first_not_of("0123456789", first), bytes.size());
        // One number only: "12 34" names no process.
        if (bytes.find_first_of("0123456789", end) != std::string::npos || end - first > 10) return 0;
        return std::stol(bytes.substr(first, end - first));
    }
    if (bytes.size() == 4) {
        int32_t pid = 0;
        std::memcpy(&pid, bytes.data(), 4);
        return pid > 0 ? pid : 0;
    }
    return 0;
}

std::string LockFile(const std::string &device, const SystemPaths &paths) {
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device.substr(device.find_last_of('/') + 1);
    std::replace(name.begin(), name.end(), '/', '_');
    return paths.lock + "/LCK.." + name;
}

} // namespace doctor
