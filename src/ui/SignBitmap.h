// Reading the signature bitmap that the library leaves on disk.
#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace ui {

// The picture in the Windows bitmap at path (bytes as the link worked them
// out); a null image and the reason in *error when it cannot be shown. The
// file is judged by the link's bitmap check (BitmapCheck.h), the verdict
// the console reports too, and only what it accepted is decoded.
QImage ReadSignBitmap(const std::string &path, QString *error);

} // namespace ui
