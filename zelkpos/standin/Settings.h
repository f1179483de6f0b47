// The stand-in's settings, read from the environment and parsed strictly. A
// value that is set but not valid is named once per process on standard
// error, and the setting's default is used instead. An empty value counts as
// not set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelkpos_sim {

// ZELKPOS_PAD: who signs.
enum class PadMode { Virtual, Auto };
PadMode PadModeSetting();

// ZELKPOS_PAD_TIMEOUT: seconds the virtual pad waits for a key, 1 to 86400 (120).
int PadTimeoutSetting();

// ZELKPOS_PAD_PROGRAM: the pad program to start instead of the one beside the library.
std::string PadProgramSetting();

// ZELKPOS_SIGN_BITMAP: what a successful signature leaves as the picture.
enum class PictureKind { Normal, Missing, Empty, Truncated, Blank, Large, OneBit };
PictureKind PictureSetting();

// ZELKPOS_DELAY_MS: milliseconds before each transaction is answered, 0 to 600000 (0).
int DelaySetting();

// ZELKPOS_TRACE: the file the transcript is appended to; empty for none.
std::string TraceSetting();

// ZELKPOS_INIT_RESULTS / ZELKPOS_SIGN_RESULTS: comma-separated 32-bit results (none).
std::vector<int32_t> ResultListSetting(const char *variable);

// Reads every setting, so that a value that is not valid is named even
// where this run would not use it.
void CheckSettings();

// Says once per process on standard error that something went wrong with a
// setting; key names the occasion, so that each is said only once.
void ReportOnce(const std::string &key, const std::string &message);

// A decimal integer: an optional minus and digits, nothing else, within range.
std::optional<long long> ParseInteger(const std::string &text, long long min, long long max);

// Text shown safely on a terminal: control bytes, '\\' and '"' as \xNN, and
// with asciiOnly every byte outside printable ASCII too.
std::string Printable(const std::string &bytes, bool asciiOnly = false);

} // namespace zelkpos_sim
