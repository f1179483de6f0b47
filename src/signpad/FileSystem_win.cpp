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

bool ToLibraryPath(const std::string &path, std::string &libraryPath, std::string &reason, bool *shortened) {
    if (shortened != nullptr) *shortened = false;
    const std::wstring wide = FromUtf8(path);
    if (NarrowExactly(CP_ACP, wide, libraryPath)) return true;

    const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    std::wstring shortPath(n, L'\0');
    const DWORD len = n ? GetShortPathNameW(wide.c_str(), shortPath.data(), n) : 0;
    if (len == 0 || len >= n) {
        reason = "시스템 코드 페이지로 나타낼 수 없는 경로이고, 짧은 이름을 얻을 수 없습니다";
        return false;
    }
    shortPath.resize(len);
    if (NarrowExactly(CP_ACP, shortPath, libraryPath)) {
        if (shortened != nullptr) *shortened = true;
        return true;
    }
    reason = "시스템 코드 페이지로 나타낼 수 없는 경로이고, 짧은 이름도 없습니다";
    return false;
}

} // namespace signpad
