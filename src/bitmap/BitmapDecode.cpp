#include "BitmapDecode.h"

#include <array>
#include <utility>

namespace bitmap {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

using Colours = std::array<std::uint32_t, 256>;

// Every index has a colour: those past the table's entries are black.
Colours ColourTable(const BitmapLayout &layout, const unsigned char *file) {
    Colours colours;
    colours.fill(kOpaque);
    for (int i = 0; i < layout.colourCount; ++i) {
        const unsigned char *entry = file + layout.colourTableOffset + std::int64_t(i) * layout.colourBytes;
        colours[i] = kOpaque | std::uint32_t(entry[2]) << 16 | std::uint32_t(entry[1]) << 8 | entry[0];
    }
    return colours;
}

// One channel of a 16 or 32-bit pixel, scaled from its own range to 0..255
// by rounding: a channel of n bits keeps 0 and its maximum as 0 and 255.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        while ((mask >> shift_ & 1) == 0) ++shift_;
        const std::uint32_t top = mask >> shift_; // at most 0xFF: the check takes no wider channel
        for (std::uint32_t v = 0; v <= top; ++v) scale_[v] = static_cast<std::uint8_t>((v * 255 + top / 2) / top);
    }
    std::uint32_t operator()(std::uint32_t pixel) const { return scale_[(pixel & mask_) >> shift_]; }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::array<std::uint8_t, 256> scale_{};
};

std::uint32_t U16(const unsigned char *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t U32(const unsigned char *p) {
    return U16(p) | U16(p + 2) << 16;
}

void DecodeRows(const BitmapLayout &layout, const unsigned char *file, std::uint32_t *out) {
    const std::int64_t width = layout.width, height = layout.height;
    const std::int64_t stride = (width * layout.bits + 31) / 32 * 4;
    const Colours colours = layout.bits <= 8 ? ColourTable(layout, file) : Colours{};
    const Channel red(layout.redMask), green(layout.greenMask), blue(layout.blueMask), alpha(layout.alphaMask);
    const bool hasAlpha = layout.alphaMask != 0;
    for (std::int64_t stored = 0; stored < height; ++stored) {
        const unsigned char *in = file + layout.pixelOffset + stored * stride;
        std::uint32_t *row = out + (layout.topDown ? stored : height - 1 - stored) * width;
        switch (layout.bits) {
        case 1:
            for (std::int64_t x = 0; x < width; ++x) row[x] = colours[in[x / 8] >> (7 - x % 8) & 1];
            break;
        case 4:
            for (std::int64_t x = 0; x < width; ++x) row[x] = colours[in[x / 2] >> (x % 2 == 0 ? 4 : 0) & 0xF];
            break;
        case 8:
            for (std::int64_t x = 0; x < width; ++x) row[x] = colours[in[x]];
            break;
        case 24:
            for (std::int64_t x = 0; x < width; ++x, in += 3)
                row[x] = kOpaque | std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0];
            break;
        default: { // 16 or 32 bits, by their masks
            const int bytes = layout.bits / 8;
            for (std::int64_t x = 0; x < width; ++x, in += bytes) {
                const std::uint32_t pixel = bytes == 2 ? U16(in) : U32(in);
                row[x] = (hasAlpha ? alpha(pixel) << 24 : kOpaque) | red(pixel) << 16 | green(pixel) << 8 | blue(pixel);
            }
        }
        }
    }
}

void OpaqueWhenAllTransparent(std::vector<std::uint32_t> &pixels) {
    for (const std::uint32_t pixel : pixels)
        if ((pixel & kOpaque) != 0) return;
    for (std::uint32_t &pixel : pixels) pixel |= kOpaque;
}

} // namespace

PixelStream ReadBitmapPixels(const BitmapLayout &layout, const unsigned char *file, std::int64_t size,
                             BitmapImage *image) {
    const unsigned char *pixels = file + layout.pixelOffset;
    if (image == nullptr) {
        if (layout.runLength) return WalkRunLength(layout, pixels, size - layout.pixelOffset);
        PixelStream stream;
        stream.length = layout.pixelBytes;
        return stream;
    }

    BitmapImage decoded;
    decoded.width = layout.width;
    decoded.height = layout.height;
    PixelStream stream;
    if (layout.runLength) {
        const Colours colours = ColourTable(layout, file);
        decoded.pixels.assign(static_cast<std::size_t>(std::int64_t(layout.width) * layout.height), colours[0]);
        RunLengthCanvas canvas;
        canvas.colours = colours.data();
        canvas.pixels = decoded.pixels.data();
        stream = WalkRunLength(layout, pixels, size - layout.pixelOffset, &canvas);
        if (stream.fault != BitmapFault::None) return stream;
    } else {
        decoded.pixels.resize(static_cast<std::size_t>(std::int64_t(layout.width) * layout.height));
        DecodeRows(layout, file, decoded.pixels.data());
        if (layout.alphaMask != 0) OpaqueWhenAllTransparent(decoded.pixels);
        stream.length = layout.pixelBytes;
    }
    *image = std::move(decoded);
    return stream;
}

} // namespace bitmap
