#include "Codepage.h"

#include <cerrno>
#include <iconv.h>

namespace signpad {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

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
    // consumes some refused pairs (A2 E8) before it reports them, so where it
    // stopped says nothing about which bytes it refused.
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t taken = 0;
        for (std::size_t n = 1; n <= 2 && pos + n <= size; ++n) {
            const char *in = data + pos;
            std::size_t left = n;
            const int err = conv.run(in, left, out);
            if (err == 0) {
                taken = n;
                break;
            }
            conv.reset();
            if (err == EINVAL && n == 1) continue; // a lead byte: offer its trail byte too
            out += kReplacement;
            taken = left == 0 ? n : 1; // a refused pair goes whole; otherwise the byte that does not start a character
            break;
        }
        if (taken == 0) { // the area ends inside a character
            out += kReplacement;
            break;
        }
        pos += taken;
    }
    return out;
}

} // namespace signpad
