#include "BitmapFormat.h"

#include <algorithm>

namespace bitmap {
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

const char kCutInHeaders[] = "비트맵이 헤더 안에서 잘렸습니다";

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

std::string TruncatedReason(std::int64_t got, std::int64_t wanted) {
    return "비트맵이 잘렸습니다: " + Number(wanted) + "바이트 중 " + Number(got) + "바이트만 있습니다";
}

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
    if (n < 2 || head[0] != 'B' || head[1] != 'M') return Refuse(BitmapFault::NotBitmap, "비트맵이 아닙니다");
    if (n < kFileHeader + 4) return Refuse(BitmapFault::Truncated, kCutInHeaders);
    const std::uint32_t headerSize = U32(head + 14);
    if (!KnownHeader(headerSize))
        return Refuse(BitmapFault::Unsupported, "지원하지 않는 비트맵입니다: 헤더가 " + Number(headerSize) + "바이트입니다");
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
        return Refuse(BitmapFault::NotBitmap, "비트맵의 크기가 잘못되었습니다: " + Number(width) + " x " + Number(height));
    const std::int64_t rows = height < 0 ? -height : height; // 64 bits: INT32_MIN negates safely
    if (width > kBitmapMaxSide || rows > kBitmapMaxSide || width * rows > kBitmapMaxPixels)
        return Refuse(BitmapFault::TooLarge, "그림이 " + Number(width) + " x " + Number(rows) + "픽셀입니다. 한 변에 " +
                                                 Number(kBitmapMaxSide) + "픽셀, 모두 " + Number(kBitmapMaxPixels) +
                                                 "픽셀까지만 읽습니다");
    if (planes != 1 || !KnownDepth(bits))
        return Refuse(BitmapFault::Unsupported, "지원하지 않는 비트맵 형식입니다: 평면 " + Number(planes) + "개, 픽셀당 " +
                                                    Number(bits) + "비트");
    // Compression 3 means bit fields only in Windows' headers (Huffman coding in OS/2's).
    const bool bitFields = compression == kBitFields && (bits == 16 || bits == 32) && headerSize != kOs2Header;
    const bool runLength = (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
    if (compression != kRgb && !bitFields && !runLength)
        return Refuse(BitmapFault::Unsupported, "지원하지 않는 비트맵 압축입니다: 압축 " + Number(compression) + ", 픽셀당 " +
                                                    Number(bits) + "비트");
    if (runLength && height < 0)
        return Refuse(BitmapFault::Unsupported, "지원하지 않는 비트맵입니다: 압축된 그림이 위에서 아래로 저장되어 있습니다");
    if (headerSize == kV5Header && U32(info + 120) != 0)
        return Refuse(BitmapFault::NotBitmap, "비트맵 헤더가 잘못되었습니다: 예약 필드가 0이 아닙니다");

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
            return Refuse(BitmapFault::Unsupported, "지원하지 않는 비트 필드입니다: 빨강 " + Hex(red) + ", 초록 " + Hex(green) +
                                                        ", 파랑 " + Hex(blue) + ", 알파 " + Hex(alpha));
    }
    std::int64_t tableEnd = headersEnd;
    std::int64_t reachable = 0; // the table's entries that a pixel's index can name
    if (bits <= 8) {
        const std::int64_t entries = colours != 0 ? colours : std::int64_t(1) << bits;
        if (entries > 256)
            return Refuse(BitmapFault::Unsupported, "지원하지 않는 비트맵입니다: 색상표가 " + Number(entries) + "개입니다");
        tableEnd += entries * (core ? 3 : 4);
        reachable = std::min(entries, std::int64_t(1) << bits);
    }

    const std::int64_t offset = U32(head + 10);
    if (offset > kBitmapMaxPixelOffset)
        return Refuse(BitmapFault::TooLarge, "픽셀이 " + Number(offset) + "바이트째에서 시작합니다. 처음 " +
                                                 Number(kBitmapMaxPixelOffset) + "바이트 안에서 시작해야 합니다");
    if (offset < tableEnd)
        return Refuse(BitmapFault::NotBitmap, "픽셀 데이터 위치가 잘못되었습니다: " + Number(offset) +
                                                  "바이트째는 " + Number(tableEnd) + "바이트째에서 끝나는 헤더와 색상표 안입니다");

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
            return Refuse(BitmapFault::TooLarge, "압축된 픽셀이 " + Number(imageSize) +
                                                     "바이트라고 되어 있으나, 이 크기의 그림에는 많아야 " +
                                                     Number(layout.pixelBytesAtMost) + "바이트가 필요합니다");
        layout.pixelBytes = imageSize != 0 ? imageSize : 2; // at least an end mark
    } else {
        layout.pixelBytes = layout.pixelBytesAtMost = (width * bits + 31) / 32 * 4 * rows;
    }
    const std::int64_t least = offset + layout.pixelBytes;
    if (fileSize < least)
        return Refuse(BitmapFault::Truncated, TruncatedReason(fileSize, least));
    layout.describedEnd = offset + layout.pixelBytesAtMost;
    if (headerSize == kV5Header && (U32(info + 56) == kProfileEmbedded || U32(info + 56) == kProfileLinked)) {
        const std::int64_t profileAt = kFileHeader + std::int64_t(U32(info + 112)); // counted from the info header
        const std::int64_t profileBytes = U32(info + 116);
        if (profileAt <= layout.describedEnd + kBitmapMaxTrailingBytes && profileBytes <= kBitmapMaxProfileBytes)
            layout.describedEnd = std::max(layout.describedEnd, profileAt + profileBytes);
    }
    if (fileSize > layout.describedEnd + kBitmapMaxTrailingBytes)
        return Refuse(BitmapFault::TooLarge, "파일이 " + Number(fileSize) + "바이트로, 헤더가 설명하는 " +
                                                 Number(layout.describedEnd) + "바이트보다 훨씬 깁니다");
    return layout;
}

} // namespace bitmap
