#include "BitmapHeaders.h"

#include <algorithm>
#include <string>

namespace signpad {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12; // OS/2 and Windows 2 bitmaps
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

uint32_t Le32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char *p) {
    return uint16_t(p[0] | p[1] << 8);
}

BitmapHeaders Unreadable(std::string reason) {
    BitmapHeaders headers;
    headers.reason = std::move(reason);
    return headers;
}

bool ValidDepth(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

BitmapHeaders ParseBitmapHeaders(const unsigned char *data, std::size_t size, uint64_t fileSize) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return Unreadable("Not a bitmap");
    if (size < kFileHeader + 4) return Unreadable("The bitmap is truncated inside its headers");
    const uint32_t offset = Le32(data + 10);
    const uint32_t headerSize = Le32(data + 14);
    if (headerSize != kCoreHeader && headerSize < kInfoHeader) return Unreadable("Unsupported bitmap header");
    const std::size_t need = kFileHeader + (headerSize == kCoreHeader ? kCoreHeader : kInfoHeader);
    if (size < need) return Unreadable("The bitmap is truncated inside its headers");

    int64_t width = 0;
    int64_t height = 0;
    uint16_t planes = 0;
    uint16_t bits = 0;
    uint32_t compression = kRgb;
    if (headerSize == kCoreHeader) {
        width = Le16(data + 18);
        height = Le16(data + 20);
        planes = Le16(data + 22);
        bits = Le16(data + 24);
    } else {
        width = static_cast<int32_t>(Le32(data + 18));
        height = static_cast<int32_t>(Le32(data + 22));
        planes = Le16(data + 26);
        bits = Le16(data + 28);
        compression = Le32(data + 30);
    }
    if (width <= 0 || height == 0) return Unreadable("Invalid bitmap size");
    if (planes != 1 || !ValidDepth(bits)) return Unreadable("Unsupported bitmap format");
    // Run-length pictures are stored bottom-up only.
    const bool runLength = ((compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4)) && height > 0;
    const bool bitFields = compression == kBitFields && (bits == 16 || bits == 32);
    if (compression != kRgb && !bitFields && !runLength)
        return Unreadable("Unsupported bitmap compression");
    if (offset < need) return Unreadable("Invalid pixel data offset");

    const int64_t rows = height < 0 ? -height : height;
    // At most 2^33 bytes a row and 2^31 rows: the sum stays below 2^64.
    const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
    // A run-length stream is as long as the header's image size says (at
    // least its end mark); the stream itself is not read here.
    const uint64_t pixels = runLength ? std::max<uint64_t>(Le32(data + 34), 2) : stride * uint64_t(rows);
    const uint64_t declared = uint64_t(offset) + pixels;
    if (fileSize < declared)
        return Unreadable("The bitmap is truncated: " + std::to_string(fileSize) + " of " +
                          std::to_string(declared) + " bytes");

    BitmapHeaders headers;
    headers.readable = true;
    headers.width = static_cast<int32_t>(width);
    headers.height = static_cast<int32_t>(rows);
    return headers;
}

} // namespace signpad
