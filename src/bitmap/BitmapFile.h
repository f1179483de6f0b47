// The signature bitmap's file, opened so that nothing a stray process or a
// library can leave at its path blocks or floods a front end: only a regular
// file is read, and only as much of it as the caller asks for.
#pragma once

#include <cstdint>
#include <string>

namespace bitmap {

class BitmapFile {
public:
    enum class Status { Ok, OpenFailed, NotRegularFile };

    BitmapFile() = default;
    BitmapFile(const BitmapFile &) = delete;
    BitmapFile &operator=(const BitmapFile &) = delete;
    ~BitmapFile();

    // Opens path as the system names it (its own bytes; UTF-8 on
    // Windows), with no detour through another encoding. Whether it is a
    // regular file is asked of the open file itself, so nothing can be
    // swapped in between; anything else is closed again at once.
    Status Open(const std::string &path);

    // The file's size in bytes, as it was when opened.
    std::int64_t Size() const { return size_; }

    // Reads up to n bytes from the current position; fewer only at the end
    // of the file. -1 on a read error.
    std::int64_t Read(char *buffer, std::int64_t n);

    // The system's code for the last failure: errno, or GetLastError() on
    // Windows.
    int Error() const { return error_; }

    // The system's own words for Error() (UTF-8 on Windows).
    std::string ErrorText() const;

private:
    void Close();

    std::intptr_t handle_ = -1; // a file descriptor, or a Windows HANDLE
    std::int64_t size_ = 0;
    int error_ = 0;
};

} // namespace bitmap
