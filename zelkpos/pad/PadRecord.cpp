#include "PadRecord.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

// A byte that may stand first in a two-byte character of code page 949.
bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// A byte that may stand second in a two-byte character of code page 949.
bool IsTrailByte(unsigned char b) {
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// Converts exactly [in, in + n); false when the converter refuses it or
// wants more, and then the converter is reset.
bool ConvertWhole(iconv_t cd, const char *in, std::size_t n, std::string &out) {
    char buffer[16];
    char *src = const_cast<char *>(in);
    char *dst = buffer;
    std::size_t room = sizeof buffer;
    const bool ok = iconv(cd, &src, &n, &dst, &room) != static_cast<std::size_t>(-1) && n == 0;
    if (ok) out.append(buffer, static_cast<std::size_t>(dst - buffer));
    else iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return ok;
}

// Code page 949 to text; undecodable bytes show as U+FFFD. One character at
// a time, offered as one byte and then as two, as the link decodes the
// pad's replies: glibc consumes some refused pairs (A2 E8) and not others
// (C9 A1), so where it stopped says nothing of which bytes it refused. A
// refused pair whose second byte may be a trail byte is one character, so
// that it does not swallow the character after it.
QString FromCp949(const QByteArray &bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
    std::string out;
    const char *data = bytes.constData();
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    for (std::size_t pos = 0; pos < size;) {
        if (ConvertWhole(cd, data + pos, 1, out)) {
            pos += 1;
        } else if (pos + 1 < size && ConvertWhole(cd, data + pos, 2, out)) {
            pos += 2;
        } else {
            out += "\xEF\xBF\xBD";
            const bool pair = pos + 1 < size && IsLeadByte(static_cast<unsigned char>(data[pos])) &&
                              IsTrailByte(static_cast<unsigned char>(data[pos + 1]));
            pos += pair ? 2 : 1;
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
