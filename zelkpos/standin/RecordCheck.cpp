/*
 * Judges the two request records: both checkers let SplitRecord verify the framing and cut the
 * fields, then compare those with fixed values or shapes. The first mismatch yields nullopt,
 * without telling which field was wrong. The request area is only read, and nothing is kept
 * between calls.
 */
#include "RecordCheck.h"

#include "PadTexts.h"

#include "zelkpos.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zelkpos_sim {
namespace {

const std::string kPortTail = "057600" "0" "000000";

// The cast matters: the ctype functions are undefined for negative values, which a plain char
// above 0x7F can have. An empty string fails.
bool AllOf(const std::string &s, int (*is)(int)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
}

bool IsHostName(const std::string &s) {
    return !s.empty() && s.size() <= 253 && s.front() != '.' && s.front() != '-' &&
           std::all_of(s.begin(), s.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
           });
}

bool IsInstallCode(const std::string &s) {
    return s.size() == 6 && AllOf(s.substr(0, 4), std::islower) && AllOf(s.substr(4), std::isdigit);
}

} // namespace

std::optional<std::vector<std::string>> SplitRecord(const char *request) {
    if (request == nullptr) return std::nullopt;
    const std::size_t length = strnlen(request, POS_BUF_SIZE);
    if (length == POS_BUF_SIZE || length == 0) return std::nullopt; // no NUL inside, or empty
    const std::string record(request, length);
    // The first 0xFF must also be the last byte, so a second one inside the record is refused.
    if (record.back() != '\xFF' || record.find('\xFF') != length - 1) return std::nullopt;

    std::vector<std::string> fields;
    std::size_t start = 0;
    const std::size_t end = length - 1;
    // find gives npos when no separator is left, which ends the loop too. A separator right before
    // the 0xFF leaves an empty last field.
    for (std::size_t fs; (fs = record.find('\x1C', start)) < end; start = fs + 1)
        fields.push_back(record.substr(start, fs - start));
    fields.push_back(record.substr(start, end - start));
    return fields;
}

std::optional<std::string> CheckInitRecord(const char *request) {
    const auto fields = SplitRecord(request);
    if (!fields || fields->size() != 13) return std::nullopt;
    const std::vector<std::string> &f = *fields;
    if (f[0] != "0" || f[1] != "0" || f[2] != "8002") return std::nullopt;
    if (!IsHostName(f[3]) || !IsInstallCode(f[4]) || !IsInstallCode(f[5])) return std::nullopt;
    if (f[6].size() != 16 || !AllOf(f[6], std::isdigit)) return std::nullopt;
    if (f[7] != "0000" || f[8] != "0000" || f[9] != "30" || f[10] != "05" || f[11] != "03")
        return std::nullopt;
    const std::string &group = f[12];
    // The <= demands at least one character before the 13-character tail: "3" plus the tail gives
    // port 3, the tail alone is refused.
    if (group.size() <= kPortTail.size() ||
        group.compare(group.size() - kPortTail.size(), kPortTail.size(), kPortTail) != 0)
        return std::nullopt;
    const std::string port = group.substr(0, group.size() - kPortTail.size());
    if (!AllOf(port, std::isdigit)) return std::nullopt; // no such COM port
    return port;
}

std::optional<std::string> CheckSignRecord(const char *request) {
    const auto fields = SplitRecord(request);
    if (!fields || fields->size() != 3) return std::nullopt;
    const std::string &amount = (*fields)[0];
    // Right-aligns the amount in nine columns, as the prompt must repeat it: "1,000" gets four
    // blanks in front, nine characters or more get none.
    const std::string padded = std::string(amount.size() < 9 ? 9 - amount.size() : 0, ' ') + amount;
    if ((*fields)[1] != kSignPrompt + kAmountLabel + padded + kWon || (*fields)[2] != kKeyLegend) return std::nullopt;
    return amount;
}

} // namespace zelkpos_sim
