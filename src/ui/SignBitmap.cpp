#include "SignBitmap.h"

#include "BitmapFile.h"
#include "BitmapLayout.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace ui {
namespace {

// Appends up to n bytes of the file to bytes; false on a read error.
bool ReadMore(BitmapFile &file, QByteArray &bytes, std::int64_t n, QString *error) {
    const qsizetype had = bytes.size();
    bytes.resize(had + n);
    const std::int64_t got = file.Read(bytes.data() + had, n);
    if (got < 0) {
        *error = qt_error_string(file.Error());
        return false;
    }
    bytes.resize(had + got);
    return true;
}

QString Truncated(std::int64_t has, std::int64_t needs) {
    return QStringLiteral("The bitmap is truncated: %1 of %2 bytes").arg(has).arg(needs);
}

} // namespace

QImage ReadSignBitmap(const std::string &path, QString *error) {
    BitmapFile file;
    switch (file.Open(path)) {
    case BitmapFile::Status::Ok:
        break;
    case BitmapFile::Status::OpenFailed:
        *error = qt_error_string(file.Error());
        return {};
    case BitmapFile::Status::NotRegularFile:
        *error = QStringLiteral("Not a regular file");
        return {};
    }

    QByteArray bytes;
    if (!ReadMore(file, bytes, std::min(file.Size(), kBitmapHeadBytes), error)) return {};
    const BitmapLayout layout =
        ParseBitmapHeaders(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    if (layout.fault != BitmapLayout::Fault::None) {
        *error = QString::fromStdString(layout.reason);
        return {};
    }

    const std::int64_t needs = layout.dataStart + layout.dataBytes;
    // A compressed picture's length is known once its stream has been read.
    const std::int64_t least = layout.runLength ? layout.dataStart + 2 : needs;
    if (file.Size() < least) {
        *error = Truncated(file.Size(), least);
        return {};
    }
    if (file.Size() > needs + kMaxBitmapSlack) {
        *error = QStringLiteral("The file is %1 bytes, far more than the %2 its headers describe").arg(file.Size()).arg(needs);
        return {};
    }
    const std::int64_t wanted = std::min(file.Size(), needs);
    if (wanted <= bytes.size()) bytes.truncate(wanted); // a small picture: its headers' read took it all
    else if (!ReadMore(file, bytes, wanted - bytes.size(), error)) return {};
    if (bytes.size() < wanted) { // cut while it was being read
        *error = Truncated(bytes.size(), needs);
        return {};
    }

    if (layout.runLength) {
        // The decoder keeps the lines it did not reach blank: a cut stream
        // must be caught here.
        const std::int64_t stream =
            RunLengthStreamLength(reinterpret_cast<const unsigned char *>(bytes.constData()) + layout.dataStart,
                                  bytes.size() - layout.dataStart, layout.bits, layout.height);
        if (stream < 0) {
            *error = QStringLiteral("The compressed bitmap is truncated: its data ends before its last line");
            return {};
        }
        bytes.truncate(layout.dataStart + stream);
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp"); // the format its .bmp name gives it
    QImage picture = reader.read();      // within Qt's own allocation limit too
    if (picture.isNull()) *error = reader.errorString();
    return picture;
}

} // namespace ui
