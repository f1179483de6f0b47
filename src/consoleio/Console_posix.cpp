#include "Console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

// The locale's character set when text must be converted to and from it;
// empty for UTF-8 and for the C locale, whose bytes pass through. Never
// destroyed: the console still words a library's exit after the program's
// objects are gone.
std::string &Charset() {
    static std::string *const charset = new std::string;
    return *charset;
}

// Converts all of `in`; a byte sequence that does not convert fails the
// whole text, or becomes `replacement` when one is given.
bool Convert(const char *to, const char *from, const std::string &in, std::string &out,
             const char *replacement) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    char *src = const_cast<char *>(in.data());
    std::size_t left = in.size();
    bool ok = true;
    while (left > 0) {
        char buffer[256];
        char *dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (replacement == nullptr) {
            ok = false;
            break;
        }
        out += replacement;
        if (left == 0) break; // some glibc converters consume what they then refuse
        // Skip one whole UTF-8 character (the direction replacements are used in).
        std::size_t skip = 1;
        while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
        src += skip;
        left -= skip;
    }
    iconv_close(cd);
    return ok;
}

} // namespace

bool ConsoleArguments(int argc, char **argv, std::vector<std::string> &args) {
    // A reader that went away is a write error to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    std::setlocale(LC_CTYPE, "");
    Charset().clear();
    const char *codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") != 0 && std::strcmp(codeset, "ANSI_X3.4-1968") != 0) {
        // Only where the converter knows the set; otherwise as typed, as before.
        const iconv_t cd = iconv_open("UTF-8", codeset);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
            Charset() = codeset;
        }
    }
    args.clear();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!Charset().empty() && !Convert("UTF-8", Charset().c_str(), argv[i], arg, nullptr)) return false;
        args.push_back(std::move(arg));
    }
    return true;
}

std::string ForConsole(const std::string &utf8) {
    if (Charset().empty()) return utf8;
    std::string out;
    Convert(Charset().c_str(), "UTF-8", utf8, out, "?");
    return out;
}

bool WriteToConsoleWindow(std::FILE *, const std::string &, bool &) {
    // A Linux terminal takes bytes, in the locale's character set (ForConsole).
    return false;
}
