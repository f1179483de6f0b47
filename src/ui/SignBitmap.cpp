#include "SignBitmap.h"

#include "BitmapCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace ui {

QImage ReadSignBitmap(const std::string &path, QString *error) {
    std::string content;
    const signpad::BitmapVerdict verdict = signpad::CheckBitmapFile(path, &content);
    if (!verdict.Accepted()) {
        // The system's words through Qt, in the locale's encoding; the
        // check's own reasons are plain ASCII.
        *error = verdict.systemError != 0 ? qt_error_string(verdict.systemError) : QString::fromStdString(verdict.reason);
        return {};
    }
    QByteArray bytes = QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp"); // the format its .bmp name gives it
    QImage picture = reader.read();
    if (picture.isNull()) *error = reader.errorString();
    return picture;
}

} // namespace ui
