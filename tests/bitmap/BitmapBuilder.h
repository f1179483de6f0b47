// Windows bitmap files written byte by byte from the pixels they are meant to
// show, in the kinds a pad library may leave: 1, 4, 8, 16, 24 and 32 bits a
// pixel, bottom-up or top-down, the old core header, run-length compressed,
// bit fields after the info header or inside a version 4 header, a version 5
// header. Plain C++: the tests that run under wine use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bmpfile {

enum class Kind { Bits1, Bits4, Bits8, Bits16, Bits24, Bits32, Rle8, Rle4, Core8, Core24, Fields16, V4Fields32, V5Bits24 };

constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                        kBlue = 0xFF0000FF;

// What a file is meant to show: 0xAARRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    void Set(int x, int y, std::uint32_t colour) { pixels[std::size_t(y) * width + x] = colour; }
};

inline Picture Filled(int width, int height, std::uint32_t colour) {
    return {width, height, std::vector<std::uint32_t>(std::size_t(width) * height, colour)};
}

// A picture from its rows, top first.
inline Picture Rows(const std::vector<std::vector<std::uint32_t>> &rows) {
    Picture picture{int(rows.front().size()), int(rows.size()), {}};
    for (const auto &row : rows) picture.pixels.insert(picture.pixels.end(), row.begin(), row.end());
    return picture;
}

// Black strokes on white that show which way up and round a picture is.
inline Picture Strokes(int width, int height) {
    Picture picture = Filled(width, height, kWhite);
    for (int x = 0; x < width; ++x) picture.Set(x, height / 4, kBlack);
    for (int y = 0; y < height; ++y) picture.Set(width / 4, y, kBlack);
    picture.Set(width - 1, height - 1, kBlack);
    return picture;
}

// The same in colours that every depth holds exactly (each channel 0 or
// full), so that a channel taken for another shows: red across, blue down,
// a green last pixel, a black first one.
inline Picture ColourStrokes(int width, int height) {
    Picture picture = Filled(width, height, kWhite);
    for (int x = 0; x < width; ++x) picture.Set(x, height / 4, kRed);
    for (int y = 0; y < height; ++y) picture.Set(width / 4, y, kBlue);
    picture.Set(width - 1, height - 1, kGreen);
    picture.Set(0, 0, kBlack);
    return picture;
}

inline void Put16(std::string &out, std::uint32_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}

inline void Put32(std::string &out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites a little-endian 32-bit field.
inline std::string With32(std::string bytes, std::size_t at, std::uint32_t v) {
    std::string field;
    Put32(field, v);
    return bytes.replace(at, 4, field);
}

inline std::uint32_t Le32(const std::string &bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[at + i]);
    return v;
}

// The parts of a file that are not pixels.
struct Header {
    int size = 40; // 12 (core), 40, 108 or 124
    int width = 0;
    int height = 0; // negative: top-down
    int bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    // For bit fields: after a 40-byte header, inside a longer one.
    std::vector<std::uint32_t> masks;
    std::vector<std::uint32_t> colours; // the colour table
};

inline std::string File(const Header &h, const std::string &pixels) {
    const bool core = h.size == 12;
    std::string info;
    if (core) {
        Put32(info, 12);
        Put16(info, std::uint32_t(h.width));
        Put16(info, std::uint32_t(h.height));
        Put16(info, 1);
        Put16(info, std::uint32_t(h.bits));
    } else {
        Put32(info, std::uint32_t(h.size));
        Put32(info, std::uint32_t(h.width));
        Put32(info, std::uint32_t(h.height));
        Put16(info, 1);
        Put16(info, std::uint32_t(h.bits));
        Put32(info, h.compression);
        Put32(info, std::uint32_t(pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, h.coloursUsed);
        Put32(info, 0);
        for (const std::uint32_t mask : h.masks) Put32(info, mask);
        if (h.size > 40) info.resize(std::size_t(h.size), '\0'); // no colour space, no profile
    }
    std::string table;
    for (const std::uint32_t colour : h.colours) {
        table += char(colour & 0xFF);
        table += char(colour >> 8 & 0xFF);
        table += char(colour >> 16 & 0xFF);
        if (!core) table += '\0';
    }
    const std::uint32_t offset = std::uint32_t(14 + info.size() + table.size());
    std::string file = "BM";
    Put32(file, offset + std::uint32_t(pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + info + table + pixels;
}

// Each colour of the picture once, in ascending order: black first.
inline std::vector<std::uint32_t> ColoursOf(const Picture &picture) {
    std::vector<std::uint32_t> colours = picture.pixels;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

// A channel at its full value becomes the mask, at 0 becomes 0.
inline std::uint32_t Masked(std::uint32_t colour, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                            std::uint32_t alpha) {
    auto part = [](std::uint32_t channel, std::uint32_t mask) { return channel == 0xFF ? mask : 0; };
    return part(colour >> 16 & 0xFF, red) | part(colour >> 8 & 0xFF, green) | part(colour & 0xFF, blue) |
           part(colour >> 24, alpha);
}

// The bitmap file of a picture. Indexed kinds take its colours as their
// table (at most 2, 16 or 256 of them); 16-bit kinds hold channels of 0 or
// 255 only; the version 4 header carries the picture's alpha.
inline std::string Bitmap(const Picture &picture, Kind kind, bool topDown = false) {
    const bool core = kind == Kind::Core8 || kind == Kind::Core24;
    const bool rle = kind == Kind::Rle8 || kind == Kind::Rle4;
    Header h;
    h.size = core ? 12 : kind == Kind::V4Fields32 ? 108 : kind == Kind::V5Bits24 ? 124 : 40;
    switch (kind) {
    case Kind::Bits1: h.bits = 1; break;
    case Kind::Bits4: case Kind::Rle4: h.bits = 4; break;
    case Kind::Bits16: case Kind::Fields16: h.bits = 16; break;
    case Kind::Bits24: case Kind::Core24: case Kind::V5Bits24: h.bits = 24; break;
    case Kind::Bits32: case Kind::V4Fields32: h.bits = 32; break;
    default: break;
    }
    h.compression = kind == Kind::Rle8 ? 1 : kind == Kind::Rle4 ? 2 : (kind == Kind::Fields16 || kind == Kind::V4Fields32) ? 3 : 0;
    const int w = picture.width, ht = picture.height;
    h.width = w;
    h.height = topDown ? -ht : ht;
    if (kind == Kind::Fields16) h.masks = {0xF800, 0x07E0, 0x001F};
    if (h.size > 40) h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, kind == Kind::V4Fields32 ? 0xFF000000 : 0};
    if (h.bits <= 8) {
        h.colours = ColoursOf(picture);
        h.colours.resize(std::size_t(1) << h.bits, kWhite); // the table in full, as most writers leave it
    }
    auto index = [&](int x, int y) {
        return int(std::find(h.colours.begin(), h.colours.end(), picture.At(x, y)) - h.colours.begin());
    };

    std::string pixels;
    for (int row = 0; row < ht; ++row) {
        const int y = topDown ? row : ht - 1 - row;
        if (rle) { // runs of one colour, then an end of line
            for (int x = 0; x < w;) {
                int run = 1;
                while (x + run < w && run < 255 && picture.At(x + run, y) == picture.At(x, y)) ++run;
                const int i = index(x, y);
                pixels += char(run);
                pixels += char(h.bits == 8 ? i : i << 4 | i);
                x += run;
            }
            pixels += std::string(2, '\0');
            continue;
        }
        std::string line;
        if (h.bits < 8) {
            line.assign(std::size_t(w * h.bits + 7) / 8, '\0');
            for (int x = 0; x < w; ++x) {
                const int bit = x * h.bits;
                line[bit / 8] = char(line[bit / 8] | index(x, y) << (8 - h.bits - bit % 8));
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = picture.At(x, y);
                if (h.bits == 8) line += char(index(x, y));
                else if (kind == Kind::Bits16) Put16(line, Masked(c, 0x7C00, 0x03E0, 0x001F, 0));
                else if (kind == Kind::Fields16) Put16(line, Masked(c, 0xF800, 0x07E0, 0x001F, 0));
                else if (h.bits == 32) Put32(line, c);
                else line += std::string{char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF)};
            }
        }
        line.append((4 - line.size() % 4) % 4, '\0');
        pixels += line;
    }
    if (rle) pixels += std::string{'\0', '\1'};
    return File(h, pixels);
}

} // namespace bmpfile
