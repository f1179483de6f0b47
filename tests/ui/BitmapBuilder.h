// The bitmap files of tests/bitmap/BitmapBuilder.h for Qt tests: pictures as
// QImage, files as QByteArray.
#pragma once

#include "../bitmap/BitmapBuilder.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace testbmp {

using Kind = bmpfile::Kind;

inline QImage ToImage(const bmpfile::Picture &picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) image.setPixel(x, y, picture.At(x, y));
    return image;
}

// Black strokes on white that show which way up and round a picture is.
inline QImage Strokes(int width, int height) {
    return ToImage(bmpfile::Strokes(width, height));
}

// Overwrites a little-endian 32-bit field.
inline QByteArray With32(QByteArray bytes, int at, quint32 v) {
    const std::string field = bmpfile::With32(std::string(4, '\0'), 0, v);
    bytes.replace(at, 4, QByteArray(field.data(), 4));
    return bytes;
}

// The bitmap file of an opaque picture.
inline QByteArray Bitmap(const QImage &picture, Kind kind, bool topDown = false) {
    bmpfile::Picture pixels = bmpfile::Filled(picture.width(), picture.height(), 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) pixels.Set(x, y, picture.pixel(x, y) | 0xFF000000);
    const std::string file = bmpfile::Bitmap(pixels, kind, topDown);
    return QByteArray(file.data(), qsizetype(file.size()));
}

} // namespace testbmp
