#include "Codepage.h"

#include <cerrno>
#include <iconv.h>

namespace signpad {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// A byte that may stand first in a two-byte character of code page 949.
bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// A byte that may stand second in a two-byte character of code page 949.
bool IsTrailByte(unsigned char b) {
    return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much of [in, in + left) as it can, appending to out.
    // Returns 0 when all was converted, otherwise the errno that stopped it.
    int run(const char *&in, std::size_t &left, std::string &out) {
        char buffer[512];
        while (left > 0) {
            char *src = const_cast<char *>(in);
            char *dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            in = src;
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return errno;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// Converts exactly [in, in + n); false when the converter refuses any of it
// or wants more, and then it is reset.
bool ConvertWhole(Converter &conv, const char *in, std::size_t n, std::string &out) {
    std::string converted;
    if (conv.run(in, n, converted) != 0 || n != 0) {
        conv.reset();
        return false;
    }
    out += converted;
    return true;
}

} // namespace

bool Cp949Available() {
    return Converter("CP949", "UTF-8").ok();
}

bool Utf8ToCp949(std::string_view utf8, std::string &cp949) {
    Converter conv("CP949", "UTF-8");
    if (!conv.ok()) return false;
    std::string out;
    const char *in = utf8.data();
    std::size_t left = utf8.size();
    if (conv.run(in, left, out) != 0) return false;
    cp949 = std::move(out);
    return true;
}

std::string Cp949ToUtf8(const char *data, std::size_t size) {
    Converter conv("UTF-8", "CP949");
    std::string out;
    if (!conv.ok()) return out;
    // One character at a time, offered as one byte and then as two: glibc
    // consumes some refused pairs (A2 E8) before it reports them and not
    // others (C9 A1, FE A1: rows it has no characters for), so where it
    // stopped says nothing about which bytes it refused. A refused pair goes
    // whole when its second byte may be a trail byte, so that it does not
    // start the next character and swallow it.
    for (std::size_t pos = 0; pos < size;) {
        if (ConvertWhole(conv, data + pos, 1, out)) {
            pos += 1;
        } else if (pos + 1 < size && ConvertWhole(conv, data + pos, 2, out)) {
            pos += 2;
        } else {
            out += kReplacement;
            const bool pair = pos + 1 < size && IsLeadByte(static_cast<unsigned char>(data[pos])) &&
                              IsTrailByte(static_cast<unsigned char>(data[pos + 1]));
            pos += pair ? 2 : 1;
        }
    }
    return out;
}

} // namespace signpad
