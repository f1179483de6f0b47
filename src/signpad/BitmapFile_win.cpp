#include "BitmapHeaders.h"

#include "WideText.h"

namespace signpad {

BitmapHeaders ReadBitmapHeaders(const std::string &path) {
    BitmapHeaders failed;
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failed.reason = SystemErrorText(GetLastError());
        return failed;
    }
    // A disk file only: not a device, pipe or console named like the bitmap.
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        CloseHandle(file);
        failed.reason = "Not a regular file";
        return failed;
    }
    unsigned char data[kBitmapHeadersSize];
    DWORD got = 0;
    const BOOL ok = ReadFile(file, data, sizeof data, &got, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        failed.reason = SystemErrorText(error);
        return failed;
    }
    return ParseBitmapHeaders(data, got, static_cast<uint64_t>(size.QuadPart));
}

} // namespace signpad
