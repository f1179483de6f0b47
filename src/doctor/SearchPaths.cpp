#include "SearchPaths.h"

#include <algorithm>
#include <cctype>

namespace doctor {
namespace {

// The length of "$ORIGIN" or "${ORIGIN}" at `at` (after the '$'), or 0: a
// name without braces ends where a name's characters end.
std::size_t OriginAt(const std::string &s, std::size_t at) {
    static const std::string kName = "ORIGIN";
    if (s.compare(at, 1, "{") == 0)
        return s.compare(at + 1, kName.size(), kName) == 0 && s.compare(at + 1 + kName.size(), 1, "}") == 0
                   ? kName.size() + 2
                   : 0;
    if (s.compare(at, kName.size(), kName) != 0) return 0;
    const std::size_t end = at + kName.size();
    if (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) return 0;
    return kName.size();
}

std::string Substitute(const std::string &entry, const std::string &origin) {
    std::string out;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const std::size_t n = entry[i] == '$' ? OriginAt(entry, i + 1) : 0;
        if (n == 0) {
            out += entry[i];
            continue;
        }
        out += origin;
        i += n;
    }
    return out;
}

} // namespace

std::vector<std::string> SplitSearchPath(const std::string &list, const std::string &separators,
                                         const std::string &origin) {
    std::vector<std::string> dirs;
    if (list.empty()) return dirs; // set but empty: no entry at all
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find_first_of(separators, start), list.size());
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (!dir.empty()) {
            dir = Substitute(dir, origin);
            if (dir.empty()) continue;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        }
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    return dirs;
}

} // namespace doctor
