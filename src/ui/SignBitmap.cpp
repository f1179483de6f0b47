#include "SignBitmap.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace ui {
namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
constexpr quint32 kRgb = 0;       // BI_RGB
constexpr quint32 kBitFields = 3; // BI_BITFIELDS

// Bytes an uncompressed bitmap needs; 0 when the headers do not say
// (compressed or an older header), and Qt's own checks then stand alone.
qint64 DeclaredSize(const QByteArray &bytes) {
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM")) return 0;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 offset = qFromLittleEndian<quint32>(data + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 height = qFromLittleEndian<qint32>(data + 22);
    const quint16 bits = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    if (headerSize < kInfoHeader || (compression != kRgb && compression != kBitFields)) return 0;
    if (width <= 0 || height == 0 || bits == 0 || bits > 32) return 0;
    const qint64 stride = ((qint64(width) * bits + 31) / 32) * 4;
    return qint64(offset) + stride * qAbs(qint64(height));
}

} // namespace

QImage ReadSignBitmap(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < DeclaredSize(bytes)) {
        *error = QStringLiteral("The bitmap is truncated: %1 of %2 bytes").arg(bytes.size()).arg(DeclaredSize(bytes));
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "bmp"); // the format its .bmp name gives it
    QImage picture = reader.read();
    if (picture.isNull()) *error = reader.errorString();
    return picture;
}

} // namespace ui
