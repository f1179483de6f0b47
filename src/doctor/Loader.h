// The system's loader, as the programs meet it: the library's name, and on
// Windows, which tells nothing of its search, where it looks.
#pragma once

#include <string>
#include <vector>

namespace doctor {

// libzelkpos.so / zelkpos.dll
const char *LibraryFileName();

// One place the loader looks, in its own order.
struct SearchPlace {
    std::string place; // what puts it in the search (Korean, or PATH)
    std::string dir;   // UTF-8
};

// Windows: the loader's search order for the programs' library. The doctor
// sits beside the programs, started as they are, so its search is theirs.
std::vector<SearchPlace> LibrarySearchOrder();

// A library another needs that the loader cannot find (no refusal) or use
// (why, in the loader's rules' words).
struct MissingDll {
    std::string needer; // the library that needs it
    std::string dll;    // the name it is imported by
    std::string refusal;
};

// Each library that the library file at `path` needs, directly or through
// another, and that the loader cannot find or use. Windows only: on Linux
// the loader's own error names them.
std::vector<MissingDll> MissingDependencies(const std::string &path);

// The running program's own file (UTF-8); empty where the system cannot
// name it (Linux: a path longer than PATH_MAX).
std::string OwnExecutable();

} // namespace doctor
