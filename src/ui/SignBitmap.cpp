#include "SignBitmap.h"

#include "BitmapCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace ui {
namespace {

// Alpha that is 0 in every pixel was never meant (a writer that draws with
// GDI leaves it so): shown as it is, the picture would vanish. Read opaque,
// as browsers and Skia read such a bitmap.
QImage OpaqueWhenAllTransparent(QImage picture) {
    if (!picture.hasAlphaChannel()) return picture;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 0) return picture;
    }
    return argb.convertToFormat(QImage::Format_RGB32);
}

} // namespace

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
    return OpaqueWhenAllTransparent(picture);
}

} // namespace ui
