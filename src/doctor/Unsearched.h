// Folders an installer may take for part of the loader's search, though the
// programs' loader never looks there.
#pragma once

#include <string>
#include <vector>

namespace doctor {

struct UnsearchedPlace {
    std::string place;  // what the folder is (Korean)
    std::string dir;    // as the installer knows it (UTF-8)
    std::string file;   // the library's path there, as this program reaches it
    std::string advice; // why the loader passes it by and where the library goes instead
};

// Windows, a 32-bit program on 64-bit Windows: the 64-bit system folder
// (System32, reached through Sysnative). Elsewhere none.
std::vector<UnsearchedPlace> UnsearchedPlaces(const char *libraryFileName);

} // namespace doctor
