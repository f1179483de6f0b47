#include "BitmapLayout.h"

namespace ui {
namespace {

constexpr std::int64_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12; // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

std::uint32_t U16(const unsigned char *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t U32(const unsigned char *p) {
    return U16(p) | U16(p + 2) << 16;
}

BitmapLayout Fail(BitmapLayout::Fault fault, std::string reason) {
    BitmapLayout layout;
    layout.fault = fault;
    layout.reason = std::move(reason);
    return layout;
}

// The info headers that the decoder reads: the old core header and
// Windows' 40, 108 and 124-byte ones (64: OS/2 2.x, laid out alike).
bool KnownHeader(std::uint32_t size) {
    return size == kCoreHeader || size == 40 || size == 64 || size == 108 || size == 124;
}

} // namespace

BitmapLayout ParseBitmapHeaders(const unsigned char *head, std::size_t size) {
    using Fault = BitmapLayout::Fault;
    const auto n = static_cast<std::int64_t>(size);
    if (n < 2 || head[0] != 'B' || head[1] != 'M') return Fail(Fault::NotBitmap, "Not a Windows bitmap");
    if (n < kFileHeader + 4)
        return Fail(Fault::Truncated, "The bitmap is truncated inside its headers: " + std::to_string(n) + " bytes");
    const std::int64_t offset = U32(head + 10);
    const std::uint32_t headerSize = U32(head + 14);
    if (!KnownHeader(headerSize)) return Fail(Fault::Unsupported, "Unsupported bitmap: a header of " + std::to_string(headerSize) + " bytes");
    if (n < kFileHeader + headerSize)
        return Fail(Fault::Truncated, "The bitmap is truncated inside its headers: " + std::to_string(n) + " of " +
                                          std::to_string(kFileHeader + headerSize) + " bytes");

    const unsigned char *info = head + kFileHeader;
    const bool core = headerSize == kCoreHeader;
    BitmapLayout layout;
    std::int64_t height = 0;
    std::uint32_t planes = 0, compression = kRgb, colours = 0;
    if (core) {
        layout.width = U16(info + 4);
        height = U16(info + 6);
        planes = U16(info + 8);
        layout.bits = static_cast<int>(U16(info + 10));
    } else {
        layout.width = static_cast<std::int32_t>(U32(info + 4));
        height = static_cast<std::int32_t>(U32(info + 8));
        planes = U16(info + 12);
        layout.bits = static_cast<int>(U16(info + 14));
        compression = U32(info + 16);
        colours = U32(info + 32);
    }
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height; // 64 bits: INT32_MIN negates safely

    if (layout.width > kMaxBitmapSide || layout.height > kMaxBitmapSide ||
        layout.width * layout.height > kMaxBitmapPixels)
        return Fail(Fault::TooLarge, "The picture is " + std::to_string(layout.width) + " x " +
                                         std::to_string(layout.height) + " pixels; at most " +
                                         std::to_string(kMaxBitmapSide) + " a side and " +
                                         std::to_string(kMaxBitmapPixels) + " in all are read");
    if (layout.width <= 0 || layout.height == 0) return Fail(Fault::Unsupported, "Unsupported bitmap: no pixels");

    const int bits = layout.bits;
    const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool knownKind = compression == kRgb || (compression == kRle8 && bits == 8) ||
                           (compression == kRle4 && bits == 4) ||
                           (compression == kBitFields && (bits == 16 || bits == 32));
    if (planes != 1 || !knownBits || !knownKind)
        return Fail(Fault::Unsupported, "Unsupported bitmap: " + std::to_string(bits) + " bits a pixel, compression " +
                                            std::to_string(compression));
    layout.runLength = compression == kRle8 || compression == kRle4;
    if (layout.runLength && layout.topDown)
        return Fail(Fault::Unsupported, "Unsupported bitmap: compressed and stored top-down");

    // The colour table (or the bit masks after a 40-byte header) comes
    // first; the pixels start at the file's offset, or right after the
    // table when the offset points inside it, as the decoder reads them.
    std::int64_t table = 0;
    if (bits <= 8) {
        const std::int64_t entries = colours != 0 ? colours : std::int64_t(1) << bits;
        if (entries > 256) return Fail(Fault::Unsupported, "Unsupported bitmap: a colour table of " + std::to_string(entries) + " entries");
        table = entries * (core ? 3 : 4);
    } else if (compression == kBitFields && headerSize < 108) {
        table = 12;
    }
    if (offset > kMaxBitmapSlack)
        return Fail(Fault::Unsupported, "Unsupported bitmap: the pixels start at byte " + std::to_string(offset) + ", beyond the first MiB");
    const std::int64_t tableEnd = kFileHeader + headerSize + table;
    layout.dataStart = offset > tableEnd ? offset : tableEnd;

    if (layout.runLength) {
        // Two bytes a pixel when every run is one pixel long, and an end of
        // line for each line: no encoder needs more.
        layout.dataBytes = (2 * layout.width + 2) * layout.height + 2;
    } else {
        const std::int64_t stride = (layout.width * bits + 31) / 32 * 4;
        layout.dataBytes = stride * layout.height;
    }
    return layout;
}

std::int64_t RunLengthStreamLength(const unsigned char *data, std::int64_t size, int bits, std::int64_t height) {
    std::int64_t at = 0;
    std::int64_t line = 0;
    while (line < height) {
        if (size - at < 2) return -1;
        const unsigned count = data[at], code = data[at + 1];
        at += 2;
        if (count != 0) continue; // a run of one colour
        if (code == 0) {          // end of line
            ++line;
        } else if (code == 1) { // end of bitmap
            return at;
        } else if (code == 2) { // move right and down; the decoder stays inside the last line
            if (size - at < 2) return -1;
            line += data[at + 1];
            if (line >= height) line = height - 1;
            at += 2;
        } else { // `code` pixels as they are, padded to a whole word
            std::int64_t bytes = bits == 8 ? code : (code + 1) / 2;
            bytes += bytes & 1;
            if (size - at < bytes) return -1;
            at += bytes;
        }
    }
    return at;
}

} // namespace ui
