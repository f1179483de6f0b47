// A list of directories for the loader's search, split as glibc's loader
// splits it (elf/dl-load.c, fillin_rpath).
#pragma once

#include <string>
#include <vector>

namespace doctor {

// Splits `list` on any of `separators` (":" in RPATH and RUNPATH, ":;" in
// LD_LIBRARY_PATH). $ORIGIN and ${ORIGIN} become `origin`; other
// substitutions ($LIB, $PLATFORM) stay as written. Trailing slashes are
// dropped ("/" stays), an empty entry is the current directory (""), an
// entry that substitutes to nothing is dropped, and a directory met again
// in the same list is kept once. An empty list has no entry.
std::vector<std::string> SplitSearchPath(const std::string &list, const std::string &separators,
                                         const std::string &origin);

} // namespace doctor
