#include "BitmapHeaders.h"

#include "WideText.h"

namespace signpad {
namespace {

// The system's own text for an error code, without its line break.
std::string SystemErrorText(DWORD code) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring wide = n > 0 && text != nullptr ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text != nullptr) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    return Narrow(CP_UTF8, wide);
}

} // namespace

BitmapHeaders ReadBitmapHeaders(const std::string &path) {
    BitmapHeaders failed;
    std::wstring wide;
    Widen(CP_UTF8, 0, path, wide);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
