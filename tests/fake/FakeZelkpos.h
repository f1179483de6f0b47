// A recording fake of the POS library: it keeps every call with the exact
// bytes it was given and answers with scripted results and replies.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fake {

enum class Entry { SetKey, SetPath, Trans };

struct Call {
    Entry entry = Entry::Trans;
    std::array<int32_t, 3> keys{}; // SetKey
    std::string path;              // SetPath
    int32_t code = 0;              // Trans
    std::string request;           // Trans: the whole request area
    std::string replyOnEntry;      // Trans 232: the whole reply area as handed over
};

// Forgets the calls and the scripted answers.
void Reset();

const std::vector<Call> &Calls();

// Queues the answer to the next transaction: its result and, when given, the
// bytes copied into the reply area (at most the area's size). Without a
// script a transaction returns 0 and leaves the reply area alone.
void Script(int32_t result, std::optional<std::string> reply = std::nullopt);

// The COM port text of each initialisation record sent, in order: the
// record's last field less its fixed tail ("057600", "0", "000000", 0xFF).
inline std::vector<std::string> InitPorts() {
    std::vector<std::string> ports;
    const std::string tail = "057600" "0" "000000" "\xFF";
    for (const Call &call : Calls()) {
        if (call.entry != Entry::Trans || call.code != 240) continue;
        const std::string record = call.request.substr(0, call.request.find('\0'));
        const std::size_t groupStart = record.rfind('\x1C') + 1;
        if (record.size() < groupStart + tail.size()) continue;
        ports.push_back(record.substr(groupStart, record.size() - tail.size() - groupStart));
    }
    return ports;
}

// Runs inside every later transaction, while the caller waits for it (as a
// pad does while the customer signs); empty to stop.
void DuringTransaction(std::function<void()> action);

} // namespace fake
