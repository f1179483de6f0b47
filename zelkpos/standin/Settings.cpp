/*
 * Turns environment variables into typed values. The getters read the environment anew at each
 * call, and text that fails a check goes through Invalid to ReportOnce while the default is
 * returned. The only state kept is ReportOnce's set of keys, guarded by a mutex.
 */
#include "Settings.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace zelkpos_sim {
namespace {

std::string Read(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Names the variable and its value once, and says which default applies.
void Invalid(const char *name, const std::string &value, const char *fallback) {
    // The variable's name is the key, so a second bad value of the same variable is not reported
    // again.
    ReportOnce(name, std::string("zelkpos: ") + name + "=\"" + Printable(value) + "\" is not valid; using " +
                         fallback);
}

} // namespace

void ReportOnce(const std::string &key, const std::string &message) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> lock(mutex);
    // insert says whether the key was new; testing and adding in one step under the lock lets just
    // one thread print.
    if (!said.insert(key).second) return;
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

std::optional<long long> ParseInteger(const std::string &text, long long min, long long max) {
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // The first test catches both "" and a lone "-". Twelve digits at most, leading zeros
    // included, keep the sum below far from overflowing long long.
    if (i == text.size() || text.size() - i > 12) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    // text[0] exists here, since empty text was turned away above. The range is checked after the
    // sign is applied, so min may be negative.
    if (text[0] == '-') value = -value;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::string Printable(const std::string &bytes, bool asciiOnly) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash and the quote are escaped as well, so an escape in the output cannot be
        // confused with the same characters in the input. A line feed becomes \x0A.
        if (b >= 0x20 && b != 0x7F && b != '\\' && b != '"' && (b < 0x80 || !asciiOnly)) {
            out += c;
        } else {
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
        }
    }
    return out;
}

PadMode PadModeSetting() {
    const std::string mode = Read("ZELKPOS_PAD");
    if (mode == "virtual") return PadMode::Virtual;
    if (mode == "auto") return PadMode::Auto;
#ifdef _WIN32
    const PadMode fallback = PadMode::Auto;
#else
    // A person can sign where there is a display.
    const PadMode fallback =
        Read("DISPLAY").empty() && Read("WAYLAND_DISPLAY").empty() ? PadMode::Auto : PadMode::Virtual;
#endif
    // An unset or empty variable takes the default silently; just a value that is neither word is
    // reported.
    if (!mode.empty()) Invalid("ZELKPOS_PAD", mode, fallback == PadMode::Virtual ? "virtual" : "auto");
    return fallback;
}

int PadTimeoutSetting() {
    const std::string text = Read("ZELKPOS_PAD_TIMEOUT");
    if (text.empty()) return 120;
    if (const auto seconds = ParseInteger(text, 1, 86400)) return static_cast<int>(*seconds);
    Invalid("ZELKPOS_PAD_TIMEOUT", text, "120");
    return 120;
}

std::string PadProgramSetting() {
    return Read("ZELKPOS_PAD_PROGRAM");
}

PictureKind PictureSetting() {
    static const struct {
        const char *name;
        PictureKind kind;
    } kKinds[] = {{"normal", PictureKind::Normal},       {"missing", PictureKind::Missing},
                  {"empty", PictureKind::Empty},         {"truncated", PictureKind::Truncated},
                  {"blank", PictureKind::Blank},         {"large", PictureKind::Large},
                  {"1bit", PictureKind::OneBit}};
    const std::string text = Read("ZELKPOS_SIGN_BITMAP");
    if (text.empty()) return PictureKind::Normal;
    for (const auto &kind : kKinds)
        if (text == kind.name) return kind.kind;
    Invalid("ZELKPOS_SIGN_BITMAP", text, "normal");
    return PictureKind::Normal;
}

int DelaySetting() {
    const std::string text = Read("ZELKPOS_DELAY_MS");
    if (text.empty()) return 0;
    if (const auto ms = ParseInteger(text, 0, 600000)) return static_cast<int>(*ms);
    Invalid("ZELKPOS_DELAY_MS", text, "0");
    return 0;
}

std::string TraceSetting() {
    return Read("ZELKPOS_TRACE");
}

std::vector<int32_t> ResultListSetting(const char *variable) {
    const std::string list = Read(variable);
    std::vector<int32_t> results;
    if (list.empty()) return results;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count is npos - start, which substr cuts to the rest of the
        // text. In "0,-1" the items are "0" and "-1"; "0," ends in an empty item, which
        // ParseInteger refuses.
        const auto result = ParseInteger(list.substr(start, comma - start), INT32_MIN, INT32_MAX);
        // One bad item drops the results gathered so far too, so a script never runs with a gap
        // that would shift the later answers.
        if (!result) {
            Invalid(variable, list, "no scripted results");
            return {};
        }
        results.push_back(static_cast<int32_t>(*result));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return results;
}

// The values are thrown away; the calls matter for the reports they make. The program and trace
// settings are left out because their getters accept any text.
void CheckSettings() {
    PadModeSetting();
    PadTimeoutSetting();
    PictureSetting();
    DelaySetting();
    ResultListSetting("ZELKPOS_INIT_RESULTS");
    ResultListSetting("ZELKPOS_SIGN_RESULTS");
}

} // namespace zelkpos_sim
