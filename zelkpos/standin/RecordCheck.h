// What the simulated pad checks of the records it receives.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelkpos_sim {

// The record's fields when the request area holds one well framed record
// (fields split by 0x1C, 0xFF at the end, then a NUL inside the area).
std::optional<std::vector<std::string>> SplitRecord(const char *request);

// Initialisation record: the COM port when it is well formed.
std::optional<std::string> CheckInitRecord(const char *request);

// Signature record: the amount (code page 949) when it is well formed.
std::optional<std::string> CheckSignRecord(const char *request);

} // namespace zelkpos_sim
