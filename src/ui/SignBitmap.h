// Reading the signature bitmap that the library leaves on disk.
#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace ui {

// The picture in the Windows bitmap at path (bytes as the link worked them
// out); a null image and the reason in *error when it cannot be shown. Only
// a regular file is read, its headers before anything else, then only the
// bytes they describe; a file shorter than they say counts as unreadable
// (Qt alone would show the missing rows as blank), and so does one far
// longer or a picture beyond the bounds in BitmapLayout.h.
QImage ReadSignBitmap(const std::string &path, QString *error);

} // namespace ui
