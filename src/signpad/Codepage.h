// Code page 949 (Microsoft's Korean, a superset of EUC-KR) <-> UTF-8, through
// the platform's converter. Only text fields pass through here; the record's
// separator and end bytes are appended raw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace signpad {

// Encodes UTF-8 text to code page 949. False when the text is not valid UTF-8
// or holds a character that code page 949 has no bytes for.
bool Utf8ToCp949(std::string_view utf8, std::string &cp949);

// True when this system's converter has code page 949 at all.
bool Cp949Available();

// Decodes code page 949 bytes to UTF-8. Bytes that do not decode become
// U+FFFD; never fails.
std::string Cp949ToUtf8(const char *data, std::size_t size);

} // namespace signpad
