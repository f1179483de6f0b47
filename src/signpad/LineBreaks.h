// Line breaks in text that comes from the library or goes to a message box:
// the library and Windows write CR LF, other sources LF or a lone CR.
#pragma once

#include <string>

namespace signpad {

// text with each of its line breaks (CR LF, a lone CR, a lone LF: each one
// break) written as lineBreak: "\n" for a console or a Qt control, "\r\n"
// for a Windows edit control, " / " to keep a message on one line.
std::string WithLineBreaks(const std::string &text, const std::string &lineBreak);

} // namespace signpad
