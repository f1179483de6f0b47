/*
 * Supplies the pad library's file name and the running program's path on Linux.
 */
#include "Loader.h"

#include <unistd.h>

#include <vector>

namespace doctor {

const char *LibraryFileName() {
    return "libzelkpos.so";
}

std::string OwnExecutable() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink adds no terminator, so n sets the length.
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string("/proc/self/exe");
}

} // namespace doctor
