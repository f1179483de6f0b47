// A white picture with black ink, saved as a Windows bitmap (BMP).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelkpos_sim {

struct Point {
    int x;
    int y;
};

class Bitmap {
public:
    Bitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Draws a line two pixels wide; parts outside the picture are clipped.
    void drawLine(Point from, Point to);
    bool inked(int x, int y) const;

    // The complete .bmp file: headers and bottom-up rows padded to four
    // bytes, 24 bits a pixel, or 1 with a two-colour palette (white, black).
    std::string encode(int bitsPerPixel = 24) const;

private:
    void ink(int x, int y);

    int width_;
    int height_;
    std::vector<uint8_t> ink_; // one byte a pixel, row 0 at the top
};

} // namespace zelkpos_sim
