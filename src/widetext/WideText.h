// Windows text conversions between a code page and UTF-16.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

namespace signpad {

// Bytes in a code page to UTF-16; false when they do not convert (with
// MB_ERR_INVALID_CHARS among the flags).
bool Widen(UINT codePage, DWORD flags, std::string_view bytes, std::wstring &wide);

// UTF-16 to a code page, with the converter's own handling of what it
// cannot express.
std::string Narrow(UINT codePage, std::wstring_view wide);

// UTF-16 to a code page without best fit; false when a character has no
// form there (the converter would put its default character instead).
bool NarrowExactly(UINT codePage, std::wstring_view wide, std::string &out);

// The file a loaded module came from; empty when the system cannot tell.
std::wstring ModuleFileName(HMODULE module);

// UTF-8 text to UTF-16, with what does not convert replaced.
std::wstring WideFromUtf8(std::string_view utf8);

// The system's own text (UTF-8) for an error code, without its line break.
std::string SystemErrorText(DWORD code);

} // namespace signpad
