/*
 * Does the doctor's file operations with the wide Windows calls, converting each UTF-8 path just
 * before use. Handles are closed before a function returns, and failures are put into words by
 * SystemErrorText.
 */
#include "Files.h"

#include "WideText.h"

namespace doctor {

using signpad::SystemErrorText;
using signpad::WideFromUtf8;

bool Exists(const std::string &path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsSpecialFile(const std::string &path) {
    // Device names (COM1, NUL ...) are not files of a folder; what a folder
    // holds is a file or a folder.
    (void)path;
    return false;
}

bool ProbeWrite(const std::string &dir, std::string &why) {
    const std::wstring path = WideFromUtf8(dir + "\\.signpad-doctor-" + std::to_string(GetCurrentProcessId()));
    // CREATE_NEW fails when the name is taken, so an existing file is left as it is.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = SystemErrorText(GetLastError());
        return false;
    }
    static const char kProbe[] = "signpad-doctor";
    DWORD written = 0;
    const bool wrote = WriteFile(file, kProbe, sizeof kProbe, &written, nullptr) && written == sizeof kProbe;
    // Taken before CloseHandle and DeleteFileW, which may set an error of their own.
    const DWORD error = GetLastError();
    CloseHandle(file);
    // Must follow CloseHandle: the file was opened without sharing, so deleting it while open
    // would fail.
    DeleteFileW(path.c_str());
    if (!wrote) {
        why = SystemErrorText(error);
        return false;
    }
    return true;
}

void RemoveEmptyDirectory(const std::string &dir) {
    RemoveDirectoryW(WideFromUtf8(dir).c_str());
}

bool ReadStart(const std::string &path, unsigned char *data, std::size_t size, std::size_t &got, std::string &why) {
    got = 0;
    // Sharing read and write lets a file be read that another program has open, such as a library
    // in use.
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
        why = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                  ? "디렉터리입니다"
                  : SystemErrorText(GetLastError());
        return false;
    }
    // A device name such as NUL can be opened like a file; only the handle's type tells it apart.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        why = "보통 파일이 아닙니다";
        return false;
    }
    DWORD n = 0;
    const bool ok = ReadFile(file, data, static_cast<DWORD>(size), &n, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        why = SystemErrorText(error);
        return false;
    }
    // `got` is less than `size` for a shorter file, and 0 for an empty one, which is still a
    // success.
    got = n;
    return true;
}

} // namespace doctor
