#include "Bitmap.h"

#include <cstdlib>

namespace zelkpos_sim {
namespace {

void PutLe(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

Bitmap::Bitmap(int width, int height)
    : width_(width), height_(height), ink_(static_cast<std::size_t>(width * height), 0) {}

void Bitmap::ink(int x, int y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) ink_[static_cast<std::size_t>(y * width_ + x)] = 1;
}

bool Bitmap::inked(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && ink_[static_cast<std::size_t>(y * width_ + x)] != 0;
}

void Bitmap::drawLine(Point from, Point to) {
    // Bresenham, with the pixel below each step inked too for a pen's width.
    const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    for (Point p = from;;) {
        ink(p.x, p.y);
        ink(p.x + 1, p.y);
        ink(p.x, p.y + 1);
        if (p.x == to.x && p.y == to.y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
}

std::string Bitmap::encode(int bitsPerPixel) const {
    const bool oneBit = bitsPerPixel == 1;
    const uint32_t rowBits = static_cast<uint32_t>(width_) * (oneBit ? 1 : 24);
    const uint32_t stride = ((rowBits + 31) / 32) * 4;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(height_);
    const uint32_t palette = oneBit ? 2 * 4 : 0;
    const uint32_t offset = 14 + 40 + palette;
    std::string out;
    out.reserve(offset + pixelBytes);
    out += "BM";
    PutLe(out, offset + pixelBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);                              // BITMAPINFOHEADER
    PutLe(out, static_cast<uint32_t>(width_), 4);
    PutLe(out, static_cast<uint32_t>(height_), 4);  // positive: bottom-up
    PutLe(out, 1, 2);                               // planes
    PutLe(out, oneBit ? 1 : 24, 2);                 // bits per pixel
    PutLe(out, 0, 4);                               // BI_RGB
    PutLe(out, pixelBytes, 4);
    PutLe(out, 3780, 4);                            // 96 dpi
    PutLe(out, 3780, 4);
    PutLe(out, oneBit ? 2 : 0, 4);                  // colours used
    PutLe(out, 0, 4);
    if (oneBit) {
        PutLe(out, 0x00FFFFFF, 4); // index 0: white
        PutLe(out, 0x00000000, 4); // index 1: ink
    }
    for (int y = height_ - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width_; ++x) {
            if (oneBit) {
                if (inked(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            } else {
                row.replace(static_cast<std::size_t>(x) * 3, 3, 3, inked(x, y) ? '\0' : '\xFF');
            }
        }
        out += row;
    }
    return out;
}

} // namespace zelkpos_sim
