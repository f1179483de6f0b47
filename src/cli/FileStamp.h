// What tells one version of a file from another: which file the path names
// and when it was last written, so that the console can tell a picture
// written for this signature from one left by an earlier signature.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct FileStamp {
    std::uint64_t volume = 0; // device, or the volume's serial number
    std::uint64_t file = 0;   // inode, or the file index
    std::int64_t written = 0; // last write, in the system's finest unit
    std::int64_t changed = 0; // last change of the file's data or status (POSIX), creation (Windows)
    std::int64_t size = 0;

    bool operator==(const FileStamp &other) const {
        return volume == other.volume && file == other.file && written == other.written &&
               changed == other.changed && size == other.size;
    }
};

// The stamp of the file at path (the system's own bytes; UTF-8 on Windows),
// followed to its target; nothing when there is no file there to read.
std::optional<FileStamp> StampOf(const std::string &path);
