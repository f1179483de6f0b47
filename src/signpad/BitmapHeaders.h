// What a Windows bitmap's headers say, checked without decoding its pixels:
// for a front end that reports the signature bitmap rather than shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace signpad {

struct BitmapHeaders {
    bool readable = false;
    int32_t width = 0;
    int32_t height = 0; // rows, whether stored bottom-up or top-down
    std::string reason; // why it is not readable, in the window's words
};

// Bytes a front end reads from the start of a bitmap file: both headers.
inline constexpr std::size_t kBitmapHeadersSize = 54;

// Checks the first bytes of a file (at most kBitmapHeadersSize) against the
// file's whole size: the signature, the header's values, and that the rows
// the headers declare are all in the file.
BitmapHeaders ParseBitmapHeaders(const unsigned char *data, std::size_t size, uint64_t fileSize);

// Opens the file at a UTF-8 path for reading without following it into a
// device or a pipe (a regular file only), and checks its headers. Never
// reads more than the headers.
BitmapHeaders ReadBitmapHeaders(const std::string &path);

} // namespace signpad
