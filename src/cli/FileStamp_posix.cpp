/*
 * Builds the stamp from one stat call, which follows symbolic links; whatever makes stat fail, not
 * only a missing file, gives no stamp.
 */
#include "FileStamp.h"

#include <sys/stat.h>

std::optional<FileStamp> StampOf(const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    constexpr std::int64_t kNs = 1000000000;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec, st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec,
                     static_cast<std::int64_t>(st.st_size)};
}
