/*
 * Fills a stamp from the attributes of a briefly opened handle; a failure to open it or to query
 * it gives no stamp.
 */
#include "FileStamp.h"

#include "WideText.h"

namespace {

// Joins the two halves into one count of 100-nanosecond units: high 1 and low 5 give 4294967301.
std::int64_t Ticks(const FILETIME &time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

} // namespace

std::optional<FileStamp> StampOf(const std::string &path) {
    // Attributes only: the file is not read, and no one is kept from it.
    const HANDLE file = CreateFileW(signpad::WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    // Closed before the query's result is looked at, so that a failed query does not leak the
    // handle.
    CloseHandle(file);
    if (!ok) return std::nullopt;
    return FileStamp{info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                     Ticks(info.ftLastWriteTime), Ticks(info.ftCreationTime),
                     static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow)};
}
