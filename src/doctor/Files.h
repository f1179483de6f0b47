// The few file operations the doctor needs, each safe against what may sit
// at a path: a directory, a FIFO, a device.
#pragma once

#include <string>

namespace doctor {

// True when a UTF-8 path names anything at all.
bool Exists(const std::string &path);

// True for what is neither a regular file nor a directory (a FIFO, a
// device): the loader, which opens what it finds and waits, could block on it.
bool IsSpecialFile(const std::string &path);

// Makes a probe file in dir, writes to it and removes it; false with the
// reason. Nothing else in dir is touched.
bool ProbeWrite(const std::string &dir, std::string &why);

// Removes an empty directory.
void RemoveEmptyDirectory(const std::string &dir);

// Reads at most `size` bytes from the start of a regular file.
bool ReadStart(const std::string &path, unsigned char *data, std::size_t size, std::size_t &got, std::string &why);

} // namespace doctor
