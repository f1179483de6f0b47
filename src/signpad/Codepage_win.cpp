#include "Codepage.h"

#include "WideText.h"

namespace signpad {
namespace {

constexpr UINT kCp949 = 949;

} // namespace

bool Cp949Available() {
    return IsValidCodePage(kCp949) != 0;
}

bool Utf8ToCp949(std::string_view utf8, std::string &cp949) {
    std::wstring wide;
    if (!Widen(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide)) return false;
    if (wide.empty()) {
        cp949.clear();
        return true;
    }
    // No best fit: a character without its own bytes is refused, not replaced.
    BOOL usedDefault = FALSE;
    const int len = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(kCp949, WC_NO_BEST_FIT_CHARS, wide.data(), len, nullptr, 0,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(kCp949, WC_NO_BEST_FIT_CHARS, wide.data(), len, out.data(), n, nullptr,
                            &usedDefault) != n || usedDefault)
        return false;
    cp949 = std::move(out);
    return true;
}

std::string Cp949ToUtf8(const char *data, std::size_t size) {
    // One character at a time, so that a byte that does not decode becomes
    // U+FFFD (the converter's own fallback would be '?' or a private-use
    // character) and the rest still decodes.
    std::wstring wide;
    for (std::size_t i = 0; i < size;) {
        const bool lead = IsDBCSLeadByteEx(kCp949, static_cast<BYTE>(data[i])) != 0;
        const std::size_t length = lead && i + 1 < size ? 2 : 1;
        std::wstring one;
        if (Widen(kCp949, MB_ERR_INVALID_CHARS, std::string_view(data + i, length), one)) {
            wide += one;
            i += length;
        } else {
            wide += L'\uFFFD';
            i += 1; // the byte that does not start a character
        }
    }
    return Narrow(CP_UTF8, wide);
}

} // namespace signpad
