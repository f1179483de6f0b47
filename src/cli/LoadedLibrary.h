// Which pad library the program is running with.
#pragma once

#include <string>

// The file of the zelkpos library that the loader bound the entry points to
// (UTF-8); empty when the system does not say.
std::string LoadedLibraryFile();
