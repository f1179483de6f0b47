// What one command did, for the console to report as text or as JSON.
#pragma once

#include "CommandLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Outcome {
    std::optional<std::string> command;    // CommandName; none for a command line without one
    std::optional<int32_t> transaction;    // the last transaction attempted or built
    std::optional<int32_t> result;  // the library's result code, when it was called
    bool ok = false;
    std::vector<std::string> messages; // the operator's messages, as the box shows them
    std::optional<std::string> signData;
    std::optional<std::string> bitmapPath;
    std::optional<std::string> bitmapFault; // why the bitmap at bitmapPath cannot be read
    std::optional<std::string> bitmapFaultName; // its kind: "truncated", "tooLarge"...
    // Whether the file at bitmapPath was written during this request (its
    // identity or time changed, or it was not there before); null when no
    // file is there now. A picture left by an earlier signature fails the
    // command, though it may be a good picture.
    std::optional<bool> bitmapFresh;
    std::optional<int32_t> bitmapWidth;
    std::optional<int32_t> bitmapHeight;
    std::optional<std::string> record; // hex, installation values masked
};

// Why a picture that was not written for this signature is refused.
inline constexpr char kStaleBitmap[] = "이번 서명에 쓰인 그림이 아닙니다 (요청 전부터 있던 파일 그대로입니다)";

// Runs the request against the library the program was loaded with, into
// `outcome` (empty) as it goes, so that what it got to is known if the
// library ends the program during a call. The operator's messages are
// collected, not shown.
void Run(const Request &request, Outcome &outcome);

