/*
 * Turns a finished Outcome into what the program prints: one line of JSON, or plain text split
 * between standard output and standard error. Both forms judge the bitmap alike: a read fault is
 * told first, and staleness only when there is no fault. Text for the console goes through
 * ForConsole, except the bitmap's path, while the JSON stays UTF-8.
 */
#include "Report.h"

#include "Console.h"
#include "LineBreaks.h"

#include <nlohmann/json.hpp>

namespace {

template <typename T>
nlohmann::ordered_json OrNull(const std::optional<T> &value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The separator stands between messages, not after the last: "a" and "b" give "a\r\nb".
std::string Joined(const std::vector<std::string> &messages) {
    std::string text;
    for (const std::string &message : messages) text += (text.empty() ? "" : "\r\n") + message;
    return text;
}

// A picture that is good in itself, but an earlier signature's.
bool Stale(const Outcome &outcome) {
    // An unset bitmapFresh does not equal false, so a picture whose freshness is unknown is not
    // called stale.
    return outcome.bitmapPath && !outcome.bitmapFault && outcome.bitmapFresh == false;
}

} // namespace

std::string OutcomeJson(const Outcome &outcome) {
    nlohmann::ordered_json json;
    json["formatVersion"] = kOutcomeJsonVersion;
    json["command"] = OrNull(outcome.command);
    json["transaction"] = OrNull(outcome.transaction);
    json["result"] = OrNull(outcome.result);
    json["ok"] = outcome.ok;
    // A copy, so that the bitmap's complaint joins the message field without changing the outcome.
    std::vector<std::string> messages = outcome.messages;
    // The path is dereferenced unchecked: a fault must come with a path, as Run sets them.
    if (outcome.bitmapFault) messages.push_back(*outcome.bitmapPath + ": " + *outcome.bitmapFault);
    else if (Stale(outcome)) messages.push_back(*outcome.bitmapPath + ": " + kStaleBitmap);
    json["message"] = messages.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(Joined(messages));
    json["signData"] = OrNull(outcome.signData);
    json["bitmap"] = outcome.bitmapPath
        ? nlohmann::ordered_json{{"path", *outcome.bitmapPath},
                                 {"fresh", OrNull(outcome.bitmapFresh)},
                                 {"width", OrNull(outcome.bitmapWidth)},
                                 {"height", OrNull(outcome.bitmapHeight)},
                                 {"fault", OrNull(outcome.bitmapFaultName)}}
        : nlohmann::ordered_json(nullptr);
    json["record"] = OrNull(outcome.record);
    // Bytes that are not UTF-8 (a path or argument under the C locale) show
    // as U+FFFD rather than stop the report.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void OutcomeText(const Outcome &outcome, std::string &out, std::string &err) {
    if (outcome.record) out += *outcome.record + "\n";
    if (outcome.signData) out += *outcome.signData + "\n";
    // Converts the whole string, with any text the caller left in it, so out must not come in
    // already converted; err is only appended to.
    out = ForConsole(out);
    for (const std::string &message : outcome.messages) err += ForConsole(signpad::WithLineBreaks(message, "\n") + "\n");
    // The path is the system's own bytes, which name the file only as they are.
    if (outcome.bitmapFault) err += *outcome.bitmapPath + ": " + ForConsole(*outcome.bitmapFault) + "\n";
    else if (Stale(outcome)) err += *outcome.bitmapPath + ": " + ForConsole(kStaleBitmap) + "\n";
    else if (outcome.ok && outcome.bitmapPath) err += *outcome.bitmapPath + "\n";
}
