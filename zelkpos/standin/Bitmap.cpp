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

std::string Bitmap::encode() const {
    const uint32_t stride = (static_cast<uint32_t>(width_) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(height_);
    const uint32_t offset = 14 + 40;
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
    PutLe(out, 24, 2);                              // bits per pixel
    PutLe(out, 0, 4);                               // BI_RGB
    PutLe(out, pixelBytes, 4);
    PutLe(out, 3780, 4);                            // 96 dpi
    PutLe(out, 3780, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) out.append(3, inked(x, y) ? '\0' : '\xFF');
        out.append(stride - static_cast<uint32_t>(width_) * 3, '\0');
    }
    return out;
}

} // namespace zelkpos_sim
