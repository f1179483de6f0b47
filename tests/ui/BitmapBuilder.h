// Windows bitmap files written byte by byte, in the kinds a pad library may
// leave: 1, 4, 8, 16, 24 and 32 bits a pixel, bottom-up or top-down, the old
// core header, run-length compressed, bit fields after the info header or
// inside a version 4 header, a version 5 header.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace testbmp {

enum class Kind { Bits1, Bits4, Bits8, Bits16, Bits24, Bits32, Rle8, Rle4, Core8, Core24, Fields16, V4Fields32, V5Bits24 };

// Black strokes on white that show which way up and round a picture is.
inline QImage Strokes(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < width; ++x) picture.setPixel(x, height / 4, qRgb(0, 0, 0));
    for (int y = 0; y < height; ++y) picture.setPixel(width / 4, y, qRgb(0, 0, 0));
    picture.setPixel(width - 1, height - 1, qRgb(0, 0, 0));
    return picture;
}

inline void Put16(QByteArray &out, quint32 v) {
    out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}

inline void Put32(QByteArray &out, quint32 v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites a little-endian 32-bit field.
inline QByteArray With32(QByteArray bytes, int at, quint32 v) {
    QByteArray field;
    Put32(field, v);
    bytes.replace(at, 4, field);
    return bytes;
}

// The bitmap file of a black and white picture; palette index 0 is black.
inline QByteArray Bitmap(const QImage &picture, Kind kind, bool topDown = false) {
    const bool core = kind == Kind::Core8 || kind == Kind::Core24;
    const bool rle = kind == Kind::Rle8 || kind == Kind::Rle4;
    int bits = 8;
    switch (kind) {
    case Kind::Bits1: bits = 1; break;
    case Kind::Bits4: case Kind::Rle4: bits = 4; break;
    case Kind::Bits16: case Kind::Fields16: bits = 16; break;
    case Kind::Bits24: case Kind::Core24: case Kind::V5Bits24: bits = 24; break;
    case Kind::Bits32: case Kind::V4Fields32: bits = 32; break;
    default: break;
    }
    // 5-5-5 without bit fields, 5-6-5 with them; BGRA with an alpha mask.
    const quint32 white16 = kind == Kind::Fields16 ? 0xFFFF : 0x7FFF;
    const bool alpha = kind == Kind::V4Fields32;
    const int w = picture.width(), h = picture.height();
    auto black = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 128; };

    QByteArray pixels;
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        if (rle) { // runs of one colour, then an end of line
            for (int x = 0; x < w;) {
                int run = 1;
                while (x + run < w && run < 255 && black(x + run, y) == black(x, y)) ++run;
                const int index = black(x, y) ? 0 : 1;
                pixels.append(char(run)).append(char(bits == 8 ? index : index << 4 | index));
                x += run;
            }
            pixels.append(char(0)).append(char(0));
            continue;
        }
        QByteArray line;
        if (bits == 1) {
            line.fill(0, (w + 7) / 8);
            for (int x = 0; x < w; ++x)
                if (!black(x, y)) line[x / 8] = char(line[x / 8] | 0x80 >> (x % 8));
        } else if (bits == 4) {
            line.fill(0, (w + 1) / 2);
            for (int x = 0; x < w; ++x)
                if (!black(x, y)) line[x / 2] = char(line[x / 2] | (x % 2 ? 0x01 : 0x10));
        } else {
            for (int x = 0; x < w; ++x) {
                const char v = black(x, y) ? 0 : char(0xFF);
                if (bits == 8) line.append(black(x, y) ? 0 : 1);
                else if (bits == 16) Put16(line, black(x, y) ? 0 : white16);
                else if (alpha) line.append(QByteArray(3, v)).append(char(0xFF));
                else line.append(QByteArray(bits / 8, v));
            }
        }
        line.append(QByteArray((4 - line.size() % 4) % 4, 0));
        pixels.append(line);
    }
    if (rle) pixels.append(char(0)).append(char(1));

    QByteArray palette;
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const char v = i == 0 ? 0 : char(0xFF);
            palette.append(v).append(v).append(v);
            if (!core) palette.append(char(0));
        }
    }

    QByteArray info;
    const int headerSize = kind == Kind::V4Fields32 ? 108 : kind == Kind::V5Bits24 ? 124 : 40;
    const bool fields = kind == Kind::Fields16 || kind == Kind::V4Fields32;
    if (core) {
        Put32(info, 12);
        Put16(info, w);
        Put16(info, h);
        Put16(info, 1);
        Put16(info, bits);
    } else {
        Put32(info, headerSize);
        Put32(info, w);
        Put32(info, topDown ? -h : h);
        Put16(info, 1);
        Put16(info, bits);
        Put32(info, kind == Kind::Rle8 ? 1 : kind == Kind::Rle4 ? 2 : fields ? 3 : 0);
        Put32(info, pixels.size());
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, 0);
        Put32(info, 0);
        if (kind == Kind::Fields16) { // the masks follow the header
            Put32(info, 0xF800);
            Put32(info, 0x07E0);
            Put32(info, 0x001F);
        } else if (headerSize > 40) {
            Put32(info, 0x00FF0000);
            Put32(info, 0x0000FF00);
            Put32(info, 0x000000FF);
            Put32(info, alpha ? 0xFF000000 : 0);
            info.append(QByteArray(headerSize - info.size(), 0)); // sRGB-less colour space, no profile
        }
    }
    const int offset = 14 + info.size() + palette.size();
    QByteArray file("BM");
    Put32(file, offset + pixels.size());
    Put32(file, 0);
    Put32(file, offset);
    return file + info + palette + pixels;
}

} // namespace testbmp
