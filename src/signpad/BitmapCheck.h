// The signature picture on disk, opened safely and judged by the rules of
// BitmapFormat.h: the one verdict that the console reports and the window
// shows.
#pragma once

#include "BitmapFormat.h"

#include <cstdint>
#include <string>

namespace signpad {

struct BitmapVerdict {
    BitmapFault fault = BitmapFault::None;
    std::string reason; // when refused: why, in English, or the system's words
    int systemError = 0; // errno, or GetLastError() on Windows, when the file could not be opened or read
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool Accepted() const { return fault == BitmapFault::None; }
};

// Opens the file at path (the system's bytes; UTF-8 on Windows) without
// blocking on what is not a regular file, reads its headers and judges
// them, then reads only what they describe (at most 64 MiB of pixels, or a
// run-length stream, walked to its end). When the picture is accepted,
// content (if given) holds the file from its start to the end of its
// pixels, for a decoder.
BitmapVerdict CheckBitmapFile(const std::string &path, std::string *content = nullptr);

} // namespace signpad
