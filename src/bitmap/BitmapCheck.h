// The signature picture on disk, opened safely, judged by the rules of
// BitmapFormat.h and decoded by BitmapDecode.h: the one verdict that the
// console reports, and the pixels that every window draws.
#pragma once

#include "BitmapDecode.h"
#include "BitmapFormat.h"

#include <cstdint>
#include <string>

namespace bitmap {

struct BitmapVerdict {
    BitmapFault fault = BitmapFault::None;
    std::string reason; // when refused: why, in Korean (UTF-8); see RefusalText
    int systemError = 0; // errno, or GetLastError() on Windows, when the file could not be opened or read
    std::string systemText; // the system's own words for systemError (UTF-8 on Windows)
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool Accepted() const { return fault == BitmapFault::None; }
};

// Opens the file at path (the system's bytes; UTF-8 on Windows) without
// blocking on what is not a regular file, reads its headers and judges
// them, then reads only what they describe (at most 64 MiB of pixels, or a
// run-length stream, walked to its end). Decodes into *image only when
// image is given and the picture is accepted; the verdict is the same
// either way.
BitmapVerdict CheckBitmapFile(const std::string &path, BitmapImage *image = nullptr);

// What every front end says of a refused picture: the reason and, when the
// system failed, the system's own words after it, in the system's language.
// A front end may give those words as it gets them itself (systemWords, in
// its own encoding); otherwise they are the verdict's systemText.
std::string RefusalText(const BitmapVerdict &verdict);
std::string RefusalText(const BitmapVerdict &verdict, const std::string &systemWords);

} // namespace bitmap
