// A file on disk for the doctor's readers (ElfImage.h, a binary's first
// bytes): bounded reads at an offset of a regular file, never of a device or
// a pipe, opened without blocking. Every read of a library file goes here.
#pragma once

#include "ElfImage.h"

#include <string>

namespace doctor {

// Opens the regular file at `path` and hands its reader and size to `use`;
// false with the reason in `why` and the system's error in `error` (0 when
// the path names something other than a regular file).
bool WithElfFile(const std::string &path, const std::function<void(const ReadAt &, uint64_t)> &use, std::string &why,
                 int &error);

} // namespace doctor
