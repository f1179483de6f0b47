// The signature picture's pixels, decoded by the rules that judged it
// (BitmapFormat.h, BitmapRunLength.h), so that every window draws exactly
// what the verdict accepted.
//
// What each accepted file shows:
// - indexed pixels (1, 4, 8 bits, RLE8, RLE4) take their colour from the
//   table; an index past the table's entries is opaque black;
// - 16 and 32 bits scale each channel to the full 0..255 (one-bit masks
//   give 0 or 255), whatever the masks the check accepts (one run of at
//   most 8 bits each), not only the 5-5-5 and 5-6-5 that GDI draws at 16 bits;
// - pixels that a run-length stream skips (its moves, the lines after an
//   early end of bitmap) take the colour of index 0, as a decoder that
//   starts from a zeroed picture shows them;
// - pixels are opaque unless an alpha mask gives them alpha (bit fields in a
//   version 4 or 5 header); alpha that is 0 in every pixel was never meant
//   (writers that draw with GDI leave it so), and is read as opaque, as
//   browsers read it.
#pragma once

#include "BitmapRunLength.h"

#include <cstdint>
#include <vector>

namespace bitmap {

struct BitmapImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels; // width * height, top row first, 0xAARRGGBB, straight (not premultiplied) alpha
};

// Reads the pixels of a picture laid out as `layout` says from the `size`
// bytes at `file`, which start at the file's first byte and reach at least
// to the end of its pixels (for a run-length picture, as far as its stream
// may go). A run-length stream is walked and judged; decoding into *image
// (when image is given) is the same walk, and *image is set only when the
// pixels are accepted.
PixelStream ReadBitmapPixels(const BitmapLayout &layout, const unsigned char *file, std::int64_t size,
                             BitmapImage *image);

} // namespace bitmap
