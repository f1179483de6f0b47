// The command line as UTF-8 text, whatever the system's code page.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name. On Windows they are read from the
// wide command line and the console is set to show UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char **argv);
