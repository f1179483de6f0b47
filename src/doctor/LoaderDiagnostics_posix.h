// What glibc's loader itself says about its search: the values of $LIB and
// $PLATFORM, its system directories, the hardware-capability subdirectories
// it tries, and what it needs to pick an entry of its cache. The loader
// answers with `ld.so --list-diagnostics`, run with this program's
// environment, so that GLIBC_TUNABLES counts as it counts for the programs.
#pragma once

#include "SearchPaths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace doctor {

struct LoaderDiagnostics {
    std::optional<std::string> lib;      // dl_dst_lib
    std::optional<std::string> platform; // dl_platform
    std::vector<std::string> systemDirs; // path.system_dirs, without their trailing '/'
    CapabilityDirs capabilities;         // the subdirectories it tries under each directory
    uint64_t hwcap = 0;                  // dl_hwcap
    uint64_t hwcapImportant = 0;         // dl_hwcap_important, the default mask of the legacy names
    int stringPlatform = -1;             // dl_string_platform: the platform's bit in the cache, or -1
    uint64_t isaLevels = 1;              // x86.cpu_features.isa_1: the x86-64 levels, baseline first
};

// Reads the loader's key=value lines (quoted strings with \ooo escapes,
// numbers in hexadecimal). Nothing when a value that the search needs is
// missing or malformed.
std::optional<LoaderDiagnostics> ParseLoaderDiagnostics(const std::string &text);

// Asks the loader this program runs under; nothing when it cannot answer
// (it is not glibc's, it is older than 2.33, it fails or takes too long).
std::optional<LoaderDiagnostics> AskLoader();

} // namespace doctor
