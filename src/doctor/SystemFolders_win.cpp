#include "SystemFolders_win.h"

#include <windows.h>

namespace doctor {
namespace {

template <typename Get>
std::wstring Folder(Get get) {
    std::wstring text(MAX_PATH, L'\0');
    const UINT n = get(text.data(), static_cast<UINT>(text.size()));
    text.resize(n < text.size() ? n : 0);
    return text;
}

} // namespace

std::wstring WindowsFolder() {
    return Folder([](wchar_t *b, UINT n) { return GetWindowsDirectoryW(b, n); });
}

std::wstring SystemFolder() {
    return Folder([](wchar_t *b, UINT n) { return GetSystemDirectoryW(b, n); });
}

std::wstring Wow64Folder() {
    return Folder([](wchar_t *b, UINT n) { return GetSystemWow64DirectoryW(b, n); });
}

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

} // namespace doctor
