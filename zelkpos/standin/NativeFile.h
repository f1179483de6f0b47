// Writing the signature file under its Korean name in the platform's own
// file-name encoding.
#pragma once

#include <string>

namespace zelkpos_sim {

// Writes bytes to "서명이미지.bmp" inside dir (as the caller gave it to
// CallPosSetPath: the ANSI code page on Windows, native bytes elsewhere).
bool WriteSignatureFile(const std::string &dir, const std::string &bytes);

} // namespace zelkpos_sim
