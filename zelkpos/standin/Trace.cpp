/*
 * Writes one time-stamped line per traced call to the file named in the settings, or nothing when
 * none is named. Requests are shown as hex, with the parts that identify an installation masked
 * before the text reaches Trace.
 */
#include "Trace.h"

#include "NativeFile.h"
#include "Settings.h"

#include "zelkpos.h"

#include <cstring>
#include <vector>

namespace zelkpos_sim {
namespace {

const char kMask[] = "**";

std::string Hex(const std::string &bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

std::string MaskedInit(const std::string &record) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t fs = record.find('\x1C', start);
        fields.push_back(record.substr(start, fs - start));
        if (fs == std::string::npos) break;
        start = fs + 1;
    }
    // With another number of fields the positions say nothing about what is private, so the whole
    // record is masked.
    if (fields.size() != 13) return kMask;
    std::string out;
    const auto add = [&out](const std::string &token) {
        // An empty field adds no token, so it shows as two 1C in a row without a doubled blank.
        if (token.empty()) return;
        if (!out.empty()) out += ' ';
        out += token;
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) add("1C");
        // Fields 3 to 6 are the host name, the two install codes and the 16-digit number that
        // CheckInitRecord expects there.
        add(i >= 3 && i <= 6 ? kMask : Hex(fields[i]));
    }
    return out;
}

} // namespace

std::string TracedRequest(int32_t code, const char *request) {
    if (request == nullptr) return "none";
    // The bound keeps a request without a NUL from being read beyond the area's size.
    const std::string record(request, strnlen(request, POS_BUF_SIZE));
    if (code == POS_SIGN) return Hex(record);
    if (code == POS_INIT) return MaskedInit(record);
    // The layout under any other code is not known, so nothing of it is shown.
    return kMask;
}

std::string Quoted(const std::string &text) {
    return "\"" + Printable(text, true) + "\"";
}

void Trace(const char *entry, const std::string &details) {
    const std::string path = TraceSetting();
    if (path.empty()) return;
    std::string reason;
    // The file is opened and closed for each line. A failure is reported once, but later calls try
    // again, and the transaction's result is not affected.
    if (!AppendToFile(path, UtcNow() + " " + entry + " " + details + "\n", reason))
        ReportOnce("trace", "zelkpos: ZELKPOS_TRACE=\"" + Printable(path) + "\" cannot be written (" + reason +
                                "); no trace is kept");
}

} // namespace zelkpos_sim
