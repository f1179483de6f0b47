// Running the virtual pad program (zelkpos-pad) for one signature request and
// waiting for it, as the till waits for a real pad.
//
// The pad program answers on standard output and then exits with status 0:
//   confirmed          cancelled          timeout
//   x,y x,y ...        end                end
//   ...
//   end
// After "confirmed" come the strokes drawn, one line a stroke, its points
// "x,y" in the 120 x 60 picture, separated by single spaces. Any other
// output, another exit status, or a program that does not end in time is a
// pad that failed.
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

// Seconds the pad program is given beyond its own time limit before it is
// ended, with every process it started.
constexpr int kPadGraceSeconds = 10;

// The pad's answer; nothing when the program is missing, does not start,
// fails, answers outside the protocol or does not end in time.
std::optional<PadAnswer> RunVirtualPad(const PadRequest &request);

// What the pad program printed, when it follows the protocol above. Points
// outside the picture are kept (drawing clips them) within -1000..1000.
std::optional<PadAnswer> ParsePadAnswer(const std::string &text);

} // namespace zelkpos_sim
