#include "Loader.h"

#include <climits>
#include <unistd.h>

#include <vector>

namespace doctor {

const char *LibraryFileName() {
    return "libzelkpos.so";
}

std::string OwnExecutable() {
    // The system gives no path longer than PATH_MAX, for the loader's
    // $ORIGIN neither: empty then.
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

} // namespace doctor
