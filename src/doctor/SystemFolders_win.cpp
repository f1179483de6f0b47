#include "SystemFolders_win.h"

#include "WideText.h"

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

// SafeDllSearchMode 0, which some old till images set, puts the current
// folder before the system folders; absent or any other value, after them.
bool SafeDllSearchMode() {
    DWORD value = 1;
    DWORD size = sizeof value;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return true;
    const LONG rc = RegQueryValueExW(key, L"SafeDllSearchMode", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    return SafeSearchFromRegistry(rc == ERROR_SUCCESS, type == REG_DWORD, value);
}

// PATH's entries as written, split on ';'.
std::vector<std::string> PathEntries() {
    std::vector<std::string> entries;
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return entries;
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        entries.push_back(signpad::Narrow(CP_UTF8, path.substr(start, end - start)));
        start = end + 1;
    }
    return entries;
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

bool SafeSearchFromRegistry(bool present, bool dword, unsigned long value) {
    return !present || !dword || value != 0;
}

std::string AsSearchedByThisProgram(const std::string &path) {
    if (!RunsUnderWow64()) return path;
    return Redirected(path, signpad::Narrow(CP_UTF8, SystemFolder()), signpad::Narrow(CP_UTF8, Wow64Folder()));
}

std::string OpenedAsNative(const std::string &path) {
    if (!RunsUnderWow64()) return path;
    const std::string windows = signpad::Narrow(CP_UTF8, WindowsFolder());
    return Redirected(path, windows + "\\System32", windows + "\\Sysnative");
}

MetFile MeetFile(const std::string &path) {
    MetFile met;
    const std::wstring wide = signpad::WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A file whose folder cannot be read is there for the loader too.
        met.what = GetLastError() == ERROR_ACCESS_DENIED ? MetFile::What::Denied : MetFile::What::Nothing;
        return met;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        met.what = MetFile::What::Folder;
        return met;
    }
    // The loader opens an image to read and execute it, letting others
    // read and delete it: a holder that shares nothing keeps it out.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return met;
        met.what = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? MetFile::What::Locked : MetFile::What::Denied;
        return met;
    }
    met.what = MetFile::What::Bytes;
    LARGE_INTEGER size{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
        met.bytes.resize(static_cast<std::size_t>(size.QuadPart < LONGLONG(kMetFileLimit) ? size.QuadPart : LONGLONG(kMetFileLimit)));
        DWORD got = 0;
        if (!met.bytes.empty() && !ReadFile(file, met.bytes.data(), static_cast<DWORD>(met.bytes.size()), &got, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            met.bytes.clear();
            met.what = error == ERROR_LOCK_VIOLATION ? MetFile::What::Locked : MetFile::What::Denied;
            return met;
        }
        met.bytes.resize(got);
    }
    CloseHandle(file);
    return met;
}

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

WindowsSearchInputs SearchInputsFor(const std::string &programFolder, const std::string &systemFolder,
                                    const std::string &currentFolder) {
    WindowsSearchInputs in;
    in.programFolder = programFolder;
    in.systemFolder = systemFolder;
    const std::wstring windows = WindowsFolder();
    in.system16Folder = signpad::Narrow(CP_UTF8, windows + L"\\System");
    in.windowsFolder = signpad::Narrow(CP_UTF8, windows);
    in.currentFolder = currentFolder;
    in.safeDllSearchMode = SafeDllSearchMode();
    in.path = PathEntries();
    return in;
}

} // namespace doctor
