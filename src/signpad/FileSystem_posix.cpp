#include "FileSystem.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace signpad {

std::string CurrentDirectory() {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool IsDirectory(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string &path) {
    return mkdir(path.c_str(), 0777) == 0;
}

bool ToLibraryPath(const std::string &path, std::string &libraryPath, std::string &, bool *shortened) {
    if (shortened != nullptr) *shortened = false;
    libraryPath = path;
    return true;
}

} // namespace signpad
