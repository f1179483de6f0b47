#include "NativeFile.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace zelkpos_sim {
namespace {

const wchar_t kSignatureName[] = L"\\\uC11C\uBA85\uC774\uBBF8\uC9C0.bmp"; // 서명이미지.bmp

// The paths arrive in the ANSI code page, as the real library gets them.
std::wstring Wide(const std::string &ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return wide;
}

std::string Reason(DWORD error) {
    char text[32];
    std::snprintf(text, sizeof text, "Windows error %lu", static_cast<unsigned long>(error));
    return text;
}

bool WriteAll(HANDLE file, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() - done > 1u << 20 ? 1u << 20 : bytes.size() - done);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// A new file of our own in dir: CREATE_NEW, so nothing that stands there already is opened.
HANDLE CreateTemporary(const std::wstring &dir, std::wstring &path) {
    // The name need not be secret: CREATE_NEW makes it ours, and a name
    // taken already is passed over.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64];
        std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%lu.%u.%08lx.tmp",
                      static_cast<unsigned long>(GetCurrentProcessId()), counter++,
                      static_cast<unsigned long>(GetTickCount()));
        path = dir + kSignatureName + suffix;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

bool ReplaceSignatureFile(const std::string &dir, const std::string &bytes) {
    const std::wstring wideDir = Wide(dir);
    std::wstring temporary;
    const HANDLE file = CreateTemporary(wideDir, temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteAll(file, bytes);
    // Renaming replaces a link at the name, not what it points to.
    if (!CloseHandle(file) || !written ||
        !MoveFileExW(temporary.c_str(), (wideDir + kSignatureName).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool RemoveSignatureFile(const std::string &dir) {
    // DeleteFileW removes a link itself, not its target.
    return DeleteFileW((Wide(dir) + kSignatureName).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool AppendToFile(const std::string &path, const std::string &text, std::string &reason) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = Reason(GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    bool ok = false;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        reason = "not a regular file";
    else if (info.nNumberOfLinks != 1)
        reason = "a file with more than one name"; // a hard link planted there
    else if (!(ok = WriteAll(file, text)))
        reason = Reason(GetLastError());
    CloseHandle(file);
    return ok;
}

std::string UtcNow() {
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", utc.wYear, utc.wMonth, utc.wDay,
                  utc.wHour, utc.wMinute, utc.wSecond, utc.wMilliseconds);
    return text;
}

} // namespace zelkpos_sim
