// A list of directories for the loader's search, split and substituted as
// glibc's loader does it (elf/dl-load.c: fillin_rpath, _dl_dst_substitute),
// and the subdirectories it tries under each.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace doctor {

// What the loader puts for $ORIGIN, $LIB and $PLATFORM (each also in
// braces). A token without a value makes its entry unusable: the loader
// drops that entry.
struct DynamicTokens {
    std::optional<std::string> origin;
    std::optional<std::string> lib;
    std::optional<std::string> platform;
};

// Splits `list` on any of `separators` (":" in RPATH and RUNPATH, ":;" in
// LD_LIBRARY_PATH) and substitutes the tokens; a '$' that starts no token
// stays as written. Trailing slashes are dropped ("/" stays), an empty entry
// is the current directory (""), an entry that substitutes to nothing is
// dropped, and a directory met again in the same list is kept once. An
// empty list has no entry.
std::vector<std::string> SplitSearchPath(const std::string &list, const std::string &separators,
                                         const DynamicTokens &tokens);

// The hardware-capability subdirectories the loader tries under every
// directory of its search, best first, before the directory itself.
struct CapabilityDirs {
    std::vector<std::string> hwcaps; // glibc-hwcaps levels this processor supports ("x86-64-v3")
    std::vector<std::string> legacy; // the older names (hwcap bits, platform, "tls"), lowest first
};

// The subdirectories to try under a directory, in the loader's order, each
// relative ("glibc-hwcaps/x86-64-v3", "tls/x86_64"); the directory itself
// (an empty name) last. The legacy names combine as glibc up to 2.36 combines
// them: every subset, the last name outermost, the largest set first.
std::vector<std::string> CapabilitySubdirectories(const CapabilityDirs &dirs);

} // namespace doctor
