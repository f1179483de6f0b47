// Reading the signature bitmap that the library leaves on disk.
#pragma once

#include <QImage>
#include <QString>

namespace ui {

// The picture in a Windows bitmap file; a null image and the reason in
// *error when it cannot be read. A file shorter than its own headers say
// counts as unreadable: Qt alone would show the missing rows as blank.
QImage ReadSignBitmap(const QString &path, QString *error);

} // namespace ui
