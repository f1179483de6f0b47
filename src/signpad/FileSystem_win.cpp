#include "FileSystem.h"

#include "WideText.h"

namespace signpad {
namespace {

std::wstring FromUtf8(const std::string &utf8) {
    std::wstring wide;
    Widen(CP_UTF8, 0, utf8, wide);
    return wide;
}

} // namespace

std::string CurrentDirectory() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring wide(n, L'\0');
    const DWORD len = GetCurrentDirectoryW(n, wide.data());
    wide.resize(len < n ? len : 0);
    return Narrow(CP_UTF8, wide);
}

bool IsDirectory(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(FromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeDirectory(const std::string &path) {
    return CreateDirectoryW(FromUtf8(path).c_str(), nullptr) != 0;
}

std::string ToLibraryPath(const std::string &path) {
    return Narrow(CP_ACP, FromUtf8(path));
}

} // namespace signpad
