#include "BitmapFormat.h"

#include <algorithm>

namespace signpad {
namespace {

constexpr std::int64_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12; // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kOs2Header = 64; // OS/2 2.x: laid out as the info header for what is read
constexpr std::uint32_t kV4Header = 108; // the bit masks inside the header
constexpr std::uint32_t kV5Header = 124;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr std::int64_t kMaskBytes = 12; // red, green and blue after a short header
constexpr std::uint32_t kProfileEmbedded = 0x4D424544, kProfileLinked = 0x4C494E4B; // 'MBED', 'LINK'

const char kCutInHeaders[] = "The bitmap is truncated inside its headers";

std::uint32_t U16(const unsigned char *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t U32(const unsigned char *p) {
    return U16(p) | U16(p + 2) << 16;
}

std::string Number(std::int64_t n) {
    return std::to_string(n);
}

BitmapLayout Refuse(BitmapFault fault, std::string reason) {
    BitmapLayout layout;
    layout.fault = fault;
    layout.reason = std::move(reason);
    return layout;
}

// 52 and 56-byte headers (Adobe's) and other sizes are not read: a decoder
// that does not know them takes them for the core header.
bool KnownHeader(std::uint32_t size) {
    return size == kCoreHeader || size == kInfoHeader || size == kOs2Header || size == kV4Header || size == kV5Header;
}

bool KnownDepth(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// One run of set bits inside the pixel, at most eight of them: a channel
// that scales to 0..255 without loss of its meaning (BitmapDecode scales
// every such channel to the full range, not only GDI's 5-5-5 and 5-6-5).
// Wider channels would be decoded as black, scattered ones as noise.
bool UsableMask(std::uint32_t mask, std::uint32_t bits) {
    if (mask == 0 || (bits < 32 && mask >> bits != 0)) return false;
    while ((mask & 1) == 0) mask >>= 1;
    return mask <= 0xFF && (mask & (mask + 1)) == 0;
}

std::string Hex(std::uint32_t v) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[v >> shift & 0xF];
    return out;
}

} // namespace

const char *BitmapFaultName(BitmapFault fault) {
    switch (fault) {
    case BitmapFault::None: return nullptr;
    case BitmapFault::Unreadable: return "unreadable";
    case BitmapFault::NotBitmap: return "notBitmap";
    case BitmapFault::Truncated: return "truncated";
    case BitmapFault::Unsupported: return "unsupported";
    case BitmapFault::TooLarge: return "tooLarge";
    }
    return nullptr;
}

BitmapLayout ReadBitmapLayout(const unsigned char *head, std::size_t size, std::int64_t fileSize) {
    const auto n = static_cast<std::int64_t>(size);
    if (n < 2 || head[0] != 'B' || head[1] != 'M') return Refuse(BitmapFault::NotBitmap, "Not a bitmap");
    if (n < kFileHeader + 4) return Refuse(BitmapFault::Truncated, kCutInHeaders);
    const std::uint32_t headerSize = U32(head + 14);
    if (!KnownHeader(headerSize))
        return Refuse(BitmapFault::Unsupported, "Unsupported bitmap: a header of " + Number(headerSize) + " bytes");
    if (n < kFileHeader + headerSize) return Refuse(BitmapFault::Truncated, kCutInHeaders);

    const unsigned char *info = head + kFileHeader;
    const bool core = headerSize == kCoreHeader;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bits = 0, compression = kRgb, imageSize = 0, colours = 0;
    if (core) { // unsigned sizes, no compression, no colour count
        width = U16(info + 4);
        height = U16(info + 6);
        planes = U16(info + 8);
        bits = U16(info + 10);
    } else {
        width = static_cast<std::int32_t>(U32(info + 4));
        height = static_cast<std::int32_t>(U32(info + 8));
        planes = U16(info + 12);
        bits = U16(info + 14);
        compression = U32(info + 16);
        imageSize = U32(info + 20);
        colours = U32(info + 32);
    }
    if (width <= 0 || height == 0)
        return Refuse(BitmapFault::NotBitmap, "Invalid bitmap size: " + Number(width) + " x " + Number(height));
    const std::int64_t rows = height < 0 ? -height : height; // 64 bits: INT32_MIN negates safely
    if (width > kBitmapMaxSide || rows > kBitmapMaxSide || width * rows > kBitmapMaxPixels)
        return Refuse(BitmapFault::TooLarge, "The picture is " + Number(width) + " x " + Number(rows) + " pixels; at most " +
                                                 Number(kBitmapMaxSide) + " a side and " + Number(kBitmapMaxPixels) +
                                                 " in all are read");
    if (planes != 1 || !KnownDepth(bits))
        return Refuse(BitmapFault::Unsupported, "Unsupported bitmap format: " + Number(planes) + " planes, " +
                                                    Number(bits) + " bits a pixel");
    // Compression 3 means bit fields only in Windows' headers (Huffman coding in OS/2's).
    const bool bitFields = compression == kBitFields && (bits == 16 || bits == 32) && headerSize != kOs2Header;
    const bool runLength = (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
    if (compression != kRgb && !bitFields && !runLength)
        return Refuse(BitmapFault::Unsupported, "Unsupported bitmap compression " + Number(compression) + " at " +
                                                    Number(bits) + " bits a pixel");
    if (runLength && height < 0)
        return Refuse(BitmapFault::Unsupported, "Unsupported bitmap: compressed and stored top-down");
    if (headerSize == kV5Header && U32(info + 120) != 0)
        return Refuse(BitmapFault::NotBitmap, "Invalid bitmap header: its reserved field is not zero");

    // What lies between the info header and the pixels: the bit masks after
    // a short header, the colour table of an indexed picture.
    std::int64_t headersEnd = kFileHeader + headerSize;
    // Without bit fields, 16 bits are 5-5-5 and 32 bits 8-8-8 with an unused
    // top byte: alpha only ever comes from a mask.
    std::uint32_t red = bits == 16 ? 0x7C00 : 0xFF0000, green = bits == 16 ? 0x03E0 : 0xFF00,
                  blue = bits == 16 ? 0x001F : 0xFF, alpha = 0;
    if (bitFields) {
        const std::int64_t at = headerSize < kV4Header ? headersEnd : kFileHeader + kInfoHeader;
        if (headerSize < kV4Header) headersEnd += kMaskBytes;
        if (n < at + kMaskBytes) return Refuse(BitmapFault::Truncated, kCutInHeaders);
        red = U32(head + at);
        green = U32(head + at + 4);
        blue = U32(head + at + 8);
        alpha = headerSize >= kV4Header ? U32(head + at + 12) : 0;
        const bool overlap = (red & green) | (red & blue) | (green & blue) | (alpha & (red | green | blue));
        if (!UsableMask(red, bits) || !UsableMask(green, bits) || !UsableMask(blue, bits) ||
            (alpha != 0 && !UsableMask(alpha, bits)) || overlap)
            return Refuse(BitmapFault::Unsupported, "Unsupported bit fields: red " + Hex(red) + ", green " + Hex(green) +
                                                        ", blue " + Hex(blue) + ", alpha " + Hex(alpha));
    }
    std::int64_t tableEnd = headersEnd;
    std::int64_t reachable = 0; // the table's entries that a pixel's index can name
    if (bits <= 8) {
        const std::int64_t entries = colours != 0 ? colours : std::int64_t(1) << bits;
        if (entries > 256)
            return Refuse(BitmapFault::Unsupported, "Unsupported bitmap: a colour table of " + Number(entries) + " entries");
        tableEnd += entries * (core ? 3 : 4);
        reachable = std::min(entries, std::int64_t(1) << bits);
    }

    const std::int64_t offset = U32(head + 10);
    if (offset > kBitmapMaxPixelOffset)
        return Refuse(BitmapFault::TooLarge, "The pixels start at byte " + Number(offset) + ", beyond the first " +
                                                 Number(kBitmapMaxPixelOffset) + " bytes");
    if (offset < tableEnd)
        return Refuse(BitmapFault::NotBitmap, "Invalid pixel data offset: " + Number(offset) +
                                                  ", inside the headers and colours that end at byte " + Number(tableEnd));

    BitmapLayout layout;
    layout.width = static_cast<std::int32_t>(width);
    layout.height = static_cast<std::int32_t>(rows);
    layout.topDown = height < 0;
    layout.bits = static_cast<int>(bits);
    layout.runLength = runLength;
    layout.pixelOffset = offset;
    layout.rowPixels = (width * bits + 31) / 32 * 32 / bits;
    layout.colourTableOffset = headersEnd;
    layout.colourCount = static_cast<int>(reachable);
    layout.colourBytes = core ? 3 : 4;
    if (bits == 16 || bits == 32) {
        layout.redMask = red;
        layout.greenMask = green;
        layout.blueMask = blue;
        layout.alphaMask = alpha;
    }
    if (runLength) {
        // Two bytes a pixel of the padded row when every run is one pixel
        // long, and an end of line for each line: no encoder needs more.
        layout.pixelBytesAtMost = (2 * layout.rowPixels + 2) * rows + 2;
        if (imageSize > layout.pixelBytesAtMost)
            return Refuse(BitmapFault::TooLarge, "The compressed pixels are said to take " + Number(imageSize) +
                                                     " bytes; a picture of this size needs at most " +
                                                     Number(layout.pixelBytesAtMost));
        layout.pixelBytes = imageSize != 0 ? imageSize : 2; // at least an end mark
    } else {
        layout.pixelBytes = layout.pixelBytesAtMost = (width * bits + 31) / 32 * 4 * rows;
    }
    const std::int64_t least = offset + layout.pixelBytes;
    if (fileSize < least)
        return Refuse(BitmapFault::Truncated, "The bitmap is truncated: " + Number(fileSize) + " of " + Number(least) + " bytes");
    layout.describedEnd = offset + layout.pixelBytesAtMost;
    if (headerSize == kV5Header && (U32(info + 56) == kProfileEmbedded || U32(info + 56) == kProfileLinked)) {
        const std::int64_t profileAt = kFileHeader + std::int64_t(U32(info + 112)); // counted from the info header
        const std::int64_t profileBytes = U32(info + 116);
        if (profileAt <= layout.describedEnd + kBitmapMaxTrailingBytes && profileBytes <= kBitmapMaxProfileBytes)
            layout.describedEnd = std::max(layout.describedEnd, profileAt + profileBytes);
    }
    if (fileSize > layout.describedEnd + kBitmapMaxTrailingBytes)
        return Refuse(BitmapFault::TooLarge, "The file is " + Number(fileSize) + " bytes, far more than the " +
                                                 Number(layout.describedEnd) + " its headers describe");
    return layout;
}

} // namespace signpad
