// The simulator's transcript (ZELKPOS_TRACE=FILE): one line appended for
// each call it receives, with the time, the entry point, what was passed and
// what it answered. Texts are quoted with bytes outside printable ASCII as
// \xNN; the installation values of the initialisation record never appear,
// in any form, not even their lengths.
#pragma once

#include <cstdint>
#include <string>

namespace zelkpos_sim {

// The request record as hex bytes ("30 1C ... FF"), up to its NUL within
// the request area. For code 240 the installation values (fields 4 to 7)
// show as "**" each; a record of another code than 232 or 240, or an
// initialisation record that does not have its 13 fields, shows as "**"
// whole, since where its installation values lie is unknown.
std::string TracedRequest(int32_t code, const char *request);

// A text as the transcript quotes it.
std::string Quoted(const std::string &text);

// Appends "TIME ENTRY DETAILS" when ZELKPOS_TRACE names a file. A file that
// cannot be written is named once on standard error; the call goes on.
void Trace(const char *entry, const std::string &details);

} // namespace zelkpos_sim
