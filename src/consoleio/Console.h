// The console's text: the command line in, messages and data out. Inside the
// program every text is UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads the arguments after the program's name as UTF-8. On Linux they are
// converted from the locale's character set (UTF-8 and the C locale pass
// through as typed); on Windows they are read from the wide command line.
// False when an argument is not text in the locale's character set.
bool ConsoleArguments(int argc, char **argv, std::vector<std::string> &args);

// UTF-8 text as the console shows it: in the locale's character set on
// Linux (what it cannot express becomes '?'), unchanged elsewhere.
std::string ForConsole(const std::string &utf8);

// Writes UTF-8 text to `stream` as a console window's own text when the
// stream is one: on Windows, where GetConsoleMode succeeds on its handle,
// as UTF-16 through WriteConsoleW, so that it reads whatever the console's
// code page, which is left as it is. False when the stream is no console
// window (a file, a pipe, every Linux terminal): its bytes are the caller's
// to write. Else `written` says whether all of the text reached the
// console (errno EIO when not).
bool WriteToConsoleWindow(std::FILE *stream, const std::string &utf8, bool &written);
