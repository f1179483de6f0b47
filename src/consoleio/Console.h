// The console's text: the command line in, messages and data out. Inside the
// program every text is UTF-8.
#pragma once

#include <string>
#include <vector>

// Sets the console up and reads the arguments after the program's name as
// UTF-8. On Linux they are converted from the locale's character set (UTF-8
// and the C locale pass through as typed); on Windows they are read from the
// wide command line and the console is set to show UTF-8. False when an
// argument is not text in the locale's character set.
bool ConsoleArguments(int argc, char **argv, std::vector<std::string> &args);

// UTF-8 text as the console shows it: in the locale's character set on
// Linux (what it cannot express becomes '?'), unchanged elsewhere.
std::string ForConsole(const std::string &utf8);
