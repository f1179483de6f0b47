// The files the stand-in writes, under their names in the platform's own
// file-name encoding. Paths arrive as the caller gave them: the ANSI code
// page on Windows, native bytes elsewhere.
#pragma once

#include <string>

namespace zelkpos_sim {

// Puts bytes in place as "서명이미지.bmp" inside dir: written to a new file
// of its own in dir, then renamed over the name, so that whatever stood
// there (a link, a FIFO, an older picture) is replaced, never written
// through, and a reader sees the old picture or the new one, never half.
bool ReplaceSignatureFile(const std::string &dir, const std::string &bytes);

// Removes "서명이미지.bmp" (the name itself, not what a link names) from
// dir. True when it is gone.
bool RemoveSignatureFile(const std::string &dir);

// Appends text to the regular file at path in one write, creating it for
// its owner only. A link as the last part of the path, a file with another
// name elsewhere, or a file that is not a regular one (a FIFO, a device),
// is refused without waiting. On failure returns the reason.
bool AppendToFile(const std::string &path, const std::string &text, std::string &reason);

// The time now in UTC, "2026-01-31T09:05:07.123Z".
std::string UtcNow();

} // namespace zelkpos_sim
