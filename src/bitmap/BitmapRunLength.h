// The run-length streams of RLE8 and RLE4 pictures, walked by one routine
// that judges them and, when asked, draws them: what is accepted is what is
// drawn.
#pragma once

#include "BitmapFormat.h"

#include <cstdint>
#include <string>

namespace bitmap {

// The pixels as the file holds them: how many bytes they take, or why they
// are refused.
struct PixelStream {
    BitmapFault fault = BitmapFault::None;
    std::string reason;
    std::int64_t length = 0; // run-length: bytes up to and with its last line's end or its end-of-bitmap mark
};

// Where a walk draws.
struct RunLengthCanvas {
    const std::uint32_t *colours = nullptr; // a colour for each of the 256 indices
    // width * height, top row first, holding the colour of what the stream
    // skips (its moves, the lines after an early end) before the walk.
    std::uint32_t *pixels = nullptr;
};

// Walks the run-length stream of a picture laid out as `layout` says, in
// the `size` bytes at `data`: it must end (end of bitmap, or the end of its
// last line) within them, no run may pass its row's padding, and no copy or
// move may leave the picture. With a canvas, draws it there as it goes; the
// canvas is complete only when the stream is accepted.
PixelStream WalkRunLength(const BitmapLayout &layout, const unsigned char *data, std::int64_t size,
                          const RunLengthCanvas *canvas = nullptr);

} // namespace bitmap
