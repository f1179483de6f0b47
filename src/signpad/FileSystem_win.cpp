#include "FileSystem.h"

#include <windows.h>

namespace signpad {
namespace {

std::wstring Widen(const std::string &utf8) {
    if (utf8.empty()) return {};
    const int len = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, wide.data(), n);
    return wide;
}

std::string Narrow(UINT codePage, const std::wstring &wide) {
    if (wide.empty()) return {};
    const int len = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(codePage, 0, wide.data(), len, out.data(), n, nullptr, nullptr);
    return out;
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
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeDirectory(const std::string &path) {
    return CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

std::string ToLibraryPath(const std::string &path) {
    return Narrow(CP_ACP, Widen(path));
}

} // namespace signpad
