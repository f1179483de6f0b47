// Where the system tells of its devices, processes and port locks: the
// machine's own folders, or a tree a test has made in their place.
#pragma once

#include <string>

namespace doctor {

struct SystemPaths {
    std::string sys = "/sys";
    std::string proc = "/proc";
    std::string lock = "/var/lock"; // UUCP lock files
};

} // namespace doctor
