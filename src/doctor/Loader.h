// The system's loader, as the programs meet it: the library's name, and on
// Windows, which tells nothing of its search, where it looks.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace doctor {

// libzelkpos.so / zelkpos.dll
const char *LibraryFileName();

// One place the loader looks, in its own order.
struct SearchPlace {
    SearchPlace() = default;
    SearchPlace(std::string place_, std::string dir_, std::string file_ = {}, bool byArchitecture_ = false)
        : place(std::move(place_)), dir(std::move(dir_)), file(std::move(file_)), byArchitecture(byArchitecture_) {}

    std::string place; // what puts it in the search (Korean or the variable's name)
    std::string dir;   // UTF-8
    std::string file;  // the file the place names, when not dir and the library's name
    bool byArchitecture = false; // the loader takes it only if it is of its own architecture
    bool quiet = false;      // a subdirectory the loader tries in passing: named only when the file is there
    std::string passedOver;  // why the loader never picks this entry, though it is listed (Korean)
};

// Windows: the loader's search order for the programs' library. The doctor
// sits beside the programs, started as they are, so its search is theirs.
std::vector<SearchPlace> LibrarySearchOrder();

// Each library that the library file at `path` needs, directly or through
// another, and that the loader cannot find or use, as a line naming it and
// the library that needs it. Windows only: on Linux the loader's own error
// names them.
std::vector<std::string> MissingDependencies(const std::string &path);

// The running program's own file (UTF-8).
std::string OwnExecutable();

} // namespace doctor
