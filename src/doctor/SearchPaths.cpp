/*
 * Turns a search path string into the directories to try, and capability names into the
 * subdirectories to try under each. The list is cut at the separators, each piece has its dollar
 * tokens replaced, and the result is trimmed and compared with those already kept. Order is
 * preserved throughout, because an earlier directory wins the search.
 */
#include "SearchPaths.h"

#include <algorithm>

namespace doctor {
namespace {

bool NameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the token `name` at `at` (just after the '$'), bare or in
// braces, or 0: a bare name ends where a name's characters end.
std::size_t TokenAt(const std::string &s, std::size_t at, const std::string &name) {
    const bool braced = s.compare(at, 1, "{") == 0;
    const std::size_t start = braced ? at + 1 : at;
    if (s.compare(start, name.size(), name) != 0) return 0;
    // Cannot pass the end of the string, since the whole name has just matched.
    const std::size_t end = start + name.size();
    if (braced) return s.compare(end, 1, "}") == 0 ? name.size() + 2 : 0;
    // "$LIB/x" matches LIB with length 3, but "$LIBX" gives 0 because X could continue the name.
    return end < s.size() && NameCharacter(s[end]) ? 0 : name.size();
}

// The entry with its tokens substituted; nothing when a token has no value.
std::optional<std::string> Substitute(const std::string &entry, const DynamicTokens &tokens) {
    const std::pair<const char *, const std::optional<std::string> *> known[] = {
        {"ORIGIN", &tokens.origin}, {"PLATFORM", &tokens.platform}, {"LIB", &tokens.lib}};
    std::string out;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        std::size_t length = 0;
        const std::optional<std::string> *value = nullptr;
        if (entry[i] == '$')
            for (const auto &[name, replacement] : known)
                if ((length = TokenAt(entry, i + 1, name)) != 0) {
                    value = replacement;
                    break;
                }
        // An ordinary character, or a '$' that starts no known token, is copied as it is.
        if (length == 0) {
            out += entry[i];
            continue;
        }
        if (!value->has_value()) return std::nullopt;
        out += **value;
        // Skips the token's name and braces; the loop's own increment skips the '$'. For
        // "$ORIGIN/lib", i goes from 0 to 6 and then to 7, the slash.
        i += length;
    }
    return out;
}

} // namespace

std::vector<std::string> SplitSearchPath(const std::string &list, const std::string &separators,
                                         const DynamicTokens &tokens) {
    std::vector<std::string> dirs;
    if (list.empty()) return dirs; // set but empty: no entry at all
    std::size_t start = 0;
    // The bound includes the size so that a trailing separator yields a last empty entry: "a:"
    // gives "a", then "" with start at 2.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find_first_of(separators, start), list.size());
        std::string dir = list.substr(start, end - start);
        // Advanced before the entry is examined, so the continue below cannot repeat it.
        start = end + 1;
        if (!dir.empty()) {
            const std::optional<std::string> substituted = Substitute(dir, tokens);
            if (!substituted || substituted->empty()) continue;
            dir = *substituted;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        }
        // Compared after substitution and trimming, so "/a/" and "/a" count as one; the first
        // position is kept.
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    return dirs;
}

std::vector<std::string> CapabilitySubdirectories(const CapabilityDirs &dirs) {
    std::vector<std::string> subdirs;
    for (const std::string &level : dirs.hwcaps) subdirs.push_back("glibc-hwcaps/" + level);
    // A bounded count of names: the subsets double with each.
    const std::size_t count = std::min<std::size_t>(dirs.legacy.size(), 8);
    // Each bit of the set selects one legacy name, and counting down puts the full set first. With
    // {"x86_64", "tls"}, 3 gives "tls/x86_64", 2 gives "tls" and 1 gives "x86_64". Eight names
    // make at most 255 paths; later names are ignored.
    for (unsigned long set = (1ul << count) - 1; count > 0 && set > 0; --set) {
        std::string path;
        for (std::size_t i = count; i-- > 0;)
            if ((set & (1ul << i)) != 0) path += (path.empty() ? "" : "/") + dirs.legacy[i];
        subdirs.push_back(path);
    }
    subdirs.push_back("");
    return subdirs;
}

} // namespace doctor
