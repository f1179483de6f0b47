// Reading the signature bitmap that the library leaves on disk.
#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace bitmap {
struct BitmapImage;
}

namespace ui {

// The decoded picture as Qt's image, a copy of its pixels; a null image
// when there is no memory for it.
QImage PictureImage(const bitmap::BitmapImage &image);

// The picture in the Windows bitmap at path (bytes as the link worked them
// out); a null image and the reason in *error when it cannot be shown. The
// bitmap check (BitmapCheck.h) judges and decodes the file, the
// verdict the console reports too: the window shows exactly its pixels.
QImage ReadSignBitmap(const std::string &path, QString *error);

} // namespace ui
