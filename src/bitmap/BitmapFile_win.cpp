#include "BitmapFile.h"

#include "WideText.h"

#include <windows.h>

namespace bitmap {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

BitmapFile::~BitmapFile() {
    Close();
}

void BitmapFile::Close() {
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
    handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

BitmapFile::Status BitmapFile::Open(const std::string &path) {
    Close();
    // Paths come as UTF-8; the wide API takes any name the file
    // system holds, whatever the ANSI code page.
    std::wstring wide;
    if (!signpad::Widen(CP_UTF8, MB_ERR_INVALID_CHARS, path, wide)) {
        error_ = static_cast<int>(GetLastError());
        return Status::OpenFailed;
    }
    // Backup semantics let a directory open too, so that it is refused below
    // as what it is rather than as a denied access.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error_ = static_cast<int>(GetLastError());
        return Status::OpenFailed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileType(file) == FILE_TYPE_DISK && !GetFileInformationByHandle(file, &info)) {
        error_ = static_cast<int>(GetLastError());
        Close();
        return Status::OpenFailed;
    }
    // A device, a pipe or a directory.
    if (GetFileType(file) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Close();
        return Status::NotRegularFile;
    }
    size_ = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return Status::Ok;
}

std::string BitmapFile::ErrorText() const {
    return signpad::SystemErrorText(static_cast<DWORD>(error_));
}

std::int64_t BitmapFile::Read(char *buffer, std::int64_t n) {
    std::int64_t got = 0;
    while (got < n) {
        const std::int64_t left = n - got;
        const DWORD chunk = left > (1 << 30) ? DWORD(1) << 30 : static_cast<DWORD>(left);
        DWORD r = 0;
        if (!ReadFile(AsHandle(handle_), buffer + got, chunk, &r, nullptr)) {
            error_ = static_cast<int>(GetLastError());
            return -1;
        }
        if (r == 0) break;
        got += r;
    }
    return got;
}

} // namespace bitmap
