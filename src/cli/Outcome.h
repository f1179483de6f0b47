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
    std::optional<int32_t> bitmapWidth;
    std::optional<int32_t> bitmapHeight;
    std::optional<std::string> record; // hex, installation values masked
};

// Runs the request against the library the program was loaded with. The
// operator's messages are collected, not shown.
Outcome Run(const Request &request);

