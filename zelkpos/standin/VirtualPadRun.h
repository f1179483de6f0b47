// Running the virtual pad program (zelkpos-pad) for one signature request and
// waiting for it, as the till waits for a real pad.
#pragma once

#include "Signature.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelkpos_sim {

struct PadRequest {
    std::string record; // as received, up to and including 0xFF
    std::string port;
    int32_t keys[3];
    std::string path;
    int timeoutSeconds;
};

struct PadAnswer {
    int32_t result; // 0 confirmed, 1 cancelled, 7 timed out
    std::vector<Stroke> strokes;
};

// The pad's answer; nothing when the program is missing, does not start,
// fails or stops answering.
std::optional<PadAnswer> RunVirtualPad(const PadRequest &request);

// The strokes the pad program printed: one line a stroke, "x,y" points.
// Points outside the 120 x 60 picture are kept; drawing clips them.
std::vector<Stroke> ParseStrokes(const std::string &text);

} // namespace zelkpos_sim
