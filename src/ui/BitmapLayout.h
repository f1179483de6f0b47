// What a Windows bitmap's headers say about the rest of the file, worked out
// before any more of it is read, with bounds fit for a signature picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ui {

// Enough of the file's start for every header the decoder knows: the file
// header, the largest info header and the bit masks that may follow it.
inline constexpr std::int64_t kBitmapHeadBytes = 14 + 124 + 12;

// The largest picture read: far beyond any pad's, and 64 MiB once decoded
// at four bytes a pixel.
inline constexpr std::int64_t kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t(16) << 20;

// Bytes allowed before the pixels (headers, colours, a gap) and after them.
inline constexpr std::int64_t kMaxBitmapSlack = std::int64_t(1) << 20;

struct BitmapLayout {
    enum class Fault {
        None,
        NotBitmap,   // not a Windows bitmap at all
        Truncated,   // the file ends inside its headers
        Unsupported, // a kind of bitmap that is not read
        TooLarge,    // beyond the bounds above
    };
    Fault fault = Fault::None;
    std::string reason; // for the error report, when fault is set

    std::int64_t width = 0;
    std::int64_t height = 0; // always positive; see topDown
    bool topDown = false;
    int bits = 0;
    bool runLength = false; // RLE4 or RLE8: dataBytes is then an upper bound
    // Where the pixels start, and how many bytes they take.
    std::int64_t dataStart = 0;
    std::int64_t dataBytes = 0;
};

// Reads the headers from the first bytes of a file (at most
// kBitmapHeadBytes; fewer when the file is shorter). Every size is worked
// out in 64 bits from values already bounded, so none can overflow.
BitmapLayout ParseBitmapHeaders(const unsigned char *head, std::size_t size);

// The length of a run-length stream of a picture `height` lines high at
// `data`, up to and with its end-of-bitmap mark or the end of its last line;
// -1 when the data ends before either.
std::int64_t RunLengthStreamLength(const unsigned char *data, std::int64_t size, int bits, std::int64_t height);

} // namespace ui
