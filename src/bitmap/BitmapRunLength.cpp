#include "BitmapRunLength.h"

#include <algorithm>

namespace bitmap {

PixelStream WalkRunLength(const BitmapLayout &layout, const unsigned char *data, std::int64_t size,
                          const RunLengthCanvas *canvas) {
    const std::int64_t width = layout.width, height = layout.height;
    const bool nibbles = layout.bits == 4;
    PixelStream stream;
    auto cut = [&stream] {
        stream.fault = BitmapFault::Truncated;
        stream.reason = "압축된 비트맵이 잘렸습니다: 마지막 줄 전에 데이터가 끝납니다";
        return stream;
    };
    // A decoder clips what leaves the picture, and then reads a copy's
    // pixels as commands: such a stream means something else to each. A
    // run costs two bytes however much is clipped, so a run over the row's
    // padding (ImageMagick encodes it) reads the same everywhere.
    auto outside = [&stream](const char *what, std::int64_t line) {
        stream.fault = BitmapFault::NotBitmap;
        stream.reason = "압축된 비트맵이 잘못되었습니다: 줄 " + std::to_string(line) + "에서 " + what + " 그림 밖으로 나갑니다";
        return stream;
    };
    // The stream's lines go from the bottom row up, unless the picture is
    // stored top-down.
    auto row = [&](std::int64_t line) { return canvas->pixels + (layout.topDown ? line : height - 1 - line) * width; };
    std::int64_t at = 0, x = 0, y = 0;
    while (y < height) {
        if (size - at < 2) return cut();
        const std::int64_t count = data[at], code = data[at + 1];
        at += 2;
        if (count != 0) { // `count` pixels of one colour, or of two in turn at 4 bits
            if (x + count > layout.rowPixels) return outside("반복이", y);
            if (canvas != nullptr) {
                // What falls in the row's padding is not part of the
                // picture: dropped, never carried into the next row.
                std::uint32_t *pixels = row(y);
                const std::uint32_t first = canvas->colours[nibbles ? code >> 4 : code];
                const std::uint32_t second = canvas->colours[nibbles ? code & 0xF : code];
                for (std::int64_t i = x, end = std::min(x + count, width); i < end; ++i)
                    pixels[i] = (i - x) % 2 == 0 ? first : second;
            }
            x += count;
        } else if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap: the lines not reached stay as they are
            stream.length = at;
            return stream;
        } else if (code == 2) { // move right and down
            if (size - at < 2) return cut();
            const std::int64_t right = data[at], down = data[at + 1];
            at += 2;
            if (x + right > width || y + down >= height) return outside("이동이", y);
            x += right;
            y += down;
        } else { // `code` pixels as they are, padded to a whole word
            if (x + code > width) return outside("복사가", y);
            std::int64_t bytes = nibbles ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (size - at < bytes) return cut();
            if (canvas != nullptr) {
                std::uint32_t *pixels = row(y) + x;
                for (std::int64_t i = 0; i < code; ++i) {
                    const unsigned index = nibbles ? (data[at + i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0xF : data[at + i];
                    pixels[i] = canvas->colours[index];
                }
            }
            at += bytes;
            x += code;
        }
    }
    stream.length = at;
    return stream;
}

} // namespace bitmap
