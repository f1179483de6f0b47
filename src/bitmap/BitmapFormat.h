// The rules of the Windows bitmap (BMP) format as this program takes the
// signature picture: which headers, depths and compressions are read, the
// bounds on its size, and where and how long its pixels are. Every front end
// asks these functions, so the console and the window give one verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bitmap {

// Bounds, far beyond any pad's picture: at most 64 MiB once decoded at four
// bytes a pixel.
inline constexpr std::int64_t kBitmapMaxSide = 16384;
inline constexpr std::int64_t kBitmapMaxPixels = std::int64_t(16) << 20;
// The pixels start within the file's first MiB (headers, colours, a gap),
// and at most a MiB follows where they end.
inline constexpr std::int64_t kBitmapMaxPixelOffset = std::int64_t(1) << 20;
inline constexpr std::int64_t kBitmapMaxTrailingBytes = std::int64_t(1) << 20;
// A version 5 header's colour profile may follow the pixels (ImageMagick puts
// it there); one up to this size, starting within the trailing bytes above,
// lengthens the file its headers describe.
inline constexpr std::int64_t kBitmapMaxProfileBytes = std::int64_t(16) << 20;

// Enough of a file's start for every header read: the file header, the
// largest info header and the bit masks that may follow a short one.
inline constexpr std::size_t kBitmapHeadBytes = 14 + 124 + 12;

// Why a picture is refused.
enum class BitmapFault {
    None,
    Unreadable,  // the file cannot be opened or read, or is not a regular file
    NotBitmap,   // not a Windows bitmap, or headers that contradict themselves
    Truncated,   // the file ends before what its headers promise
    Unsupported, // a kind of bitmap that is not read
    TooLarge,    // beyond the bounds above
};

// The fault's name in a machine-read report ("truncated", "tooLarge"...);
// nullptr for None.
const char *BitmapFaultName(BitmapFault fault);

// Why a file that ends early is refused: it holds got of the wanted bytes.
std::string TruncatedReason(std::int64_t got, std::int64_t wanted);

// What the headers say, judged against the bounds and the file's size.
struct BitmapLayout {
    BitmapFault fault = BitmapFault::None;
    std::string reason; // when fault is set: why, in Korean (UTF-8)

    std::int32_t width = 0;
    std::int32_t height = 0; // always positive; see topDown
    // Pixels in a stored row, its padding to a whole 32-bit word included:
    // ImageMagick's run-length encoder runs over the padding too.
    std::int64_t rowPixels = 0;
    bool topDown = false;
    int bits = 0;
    bool runLength = false; // RLE8 or RLE4: the stream must be walked for its length
    std::int64_t pixelOffset = 0;
    // Uncompressed: the pixels' exact length. Run-length: the least the
    // headers promise (their image size, else an end mark), and the most a
    // stream of this picture needs.
    std::int64_t pixelBytes = 0;
    std::int64_t pixelBytesAtMost = 0;
    // Where what the headers describe ends: the pixels at most, or a colour
    // profile after them.
    std::int64_t describedEnd = 0;

    // How a pixel becomes a colour. At 1, 4 and 8 bits: the colour table at
    // colourTableOffset, colourCount entries that an index can reach, each
    // colourBytes long (blue, green, red, and a fourth byte that is not
    // read). At 16 and 32 bits: where each channel lies in the pixel (the
    // masks of the file, or the fixed ones of an uncompressed picture);
    // alphaMask is 0 when the file carries no alpha.
    std::int64_t colourTableOffset = 0;
    int colourCount = 0;
    int colourBytes = 4;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};

// Judges the headers in the first bytes of a file (at most kBitmapHeadBytes;
// fewer when the file is shorter) of fileSize bytes in all. Every bound is
// checked here; every size is worked out in 64 bits from values already
// bounded, so none can overflow.
BitmapLayout ReadBitmapLayout(const unsigned char *head, std::size_t size, std::int64_t fileSize);

} // namespace bitmap
