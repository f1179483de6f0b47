// Any bytes as the COM port or the amount: the record is refused, or it is
// well framed and fits the request area.
#include "PosRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool HasControl(const std::string &text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return true;
    return false;
}

bool IsPlainAscii(const std::string &text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

// Framing shared by both records: one 0xFF, at the end; no NUL; no control
// byte but the separators; the expected number of separators.
void CheckFraming(const std::string &record, std::size_t separators) {
    Check(!record.empty() && record.size() <= 2047);
    Check(record.back() == '\xFF' && record.find('\xFF') == record.size() - 1);
    std::size_t fs = 0;
    for (const char c : record) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x1C) ++fs;
        else Check(b >= 0x20 && b != 0x7F);
    }
    Check(fs == separators);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);

    const signpad::PosRecord init = signpad::BuildInitRecord(text);
    if (init) {
        CheckFraming(init.bytes, 12);
        Check(init.hiddenBegin < init.hiddenEnd && init.hiddenEnd < init.bytes.size());
    } else {
        Check(init.bytes.empty());
        Check(init.fault != signpad::RecordFault::ControlCharacter || HasControl(text));
    }

    const signpad::PosRecord sign = signpad::BuildSignRecord(text);
    if (sign) {
        CheckFraming(sign.bytes, 2);
        const std::size_t first = sign.bytes.find('\x1C');
        const std::size_t second = sign.bytes.find('\x1C', first + 1);
        const std::string amount = sign.bytes.substr(0, first);
        const std::string prompt = sign.bytes.substr(first + 1, second - first - 1);
        // The amount, padded to nine bytes, stands between "금액:" and "원".
        const std::size_t padded = amount.size() < 9 ? 9 : amount.size();
        Check(prompt.size() == 16 + 5 + padded + 2);
        Check(prompt.compare(21 + padded - amount.size(), amount.size(), amount) == 0);
        Check(sign.bytes.size() - second - 2 == 41);
        // Text that is plain printable ASCII is never changed on the way.
        if (IsPlainAscii(text)) Check(amount == text);
    } else {
        Check(sign.bytes.empty());
        if (sign.fault == signpad::RecordFault::TooLong) Check(text.size() >= 991 / 3);
    }
    return 0;
}
