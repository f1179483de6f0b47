// Writing a console program's output so that none of it is lost unnoticed.
#pragma once

#include <cstdio>
#include <string>

// Writes all of `text` (UTF-8, or on Linux the locale's bytes) and
// flushes: to a console window as its own text (WriteToConsoleWindow),
// anywhere else as bytes. False when any of it was lost, with errno
// telling why (EBADF for no stream at all).
bool WriteAll(std::FILE *stream, const std::string &text);

// Says on standard error, under the program's name, that standard output
// could not be written and why (`error` an errno value).
void ReportLostOutput(const char *program, int error);
