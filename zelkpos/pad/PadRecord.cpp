#include "PadRecord.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

// Code page 949 to text; undecodable bytes show as U+FFFD.
QString FromCp949(const QByteArray &bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
    std::string out;
    char *in = const_cast<char *>(bytes.constData());
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        char buffer[256];
        char *dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            if (left == 0) break; // glibc consumes the pair A2 E8 before refusing it
            ++in;
            --left;
        }
    }
    iconv_close(cd);
    return QString::fromStdString(out);
}

} // namespace

PadRecord ParsePadRecord(const QByteArray &hex) {
    PadRecord record;
    record.bytes = QByteArray::fromHex(hex);
    QByteArray body = record.bytes;
    if (body.endsWith('\xFF')) body.chop(1);
    const QList<QByteArray> fields = body.split('\x1C');
    if (fields.size() > 0) record.amount = FromCp949(fields[0]);
    if (fields.size() > 1) record.prompt = FromCp949(fields[1]);
    if (fields.size() > 2) record.legend = FromCp949(fields[2]);
    record.keyTexts = record.legend.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return record;
}
