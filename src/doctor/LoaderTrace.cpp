#include "LoaderTrace.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace doctor {
namespace {

// A trace line without its "  12345:\t" prefix.
std::string Body(const std::string &line) {
    const std::size_t colon = line.find(":\t");
    if (colon == std::string::npos) return line;
    for (std::size_t i = 0; i < colon; ++i)
        if (line[i] != ' ' && (line[i] < '0' || line[i] > '9')) return line;
    return line.substr(colon + 2);
}

bool StartsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Trimmed(std::string text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    text = text.substr(start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return text;
}

// "(RUNPATH from file ./signpad)" and the like, as the search's place.
void ReadOrigin(const std::string &origin, TraceSearch &search) {
    const std::string from = " from file ";
    const std::size_t at = origin.find(from);
    if (at != std::string::npos) {
        search.place = origin.substr(0, at);
        search.origin = origin.substr(at + from.size());
    } else if (origin == "system search path") {
        search.place = "시스템";
    } else {
        search.place = origin;
    }
}

// Where the loader's tag for the process `pid` starts in `line`: its id,
// right-aligned with spaces (ten places in glibc 2.36, five before), a
// colon and a tab. npos when the line has none.
std::size_t TagAt(const std::string &line, const std::string &id) {
    for (std::size_t at = line.find(id + ":\t"); at != std::string::npos; at = line.find(id + ":\t", at + 1)) {
        if (at > 0 && line[at - 1] != ' ') continue;
        std::size_t start = at;
        while (start > 0 && line[start - 1] == ' ') --start;
        return start;
    }
    return std::string::npos;
}

// A line that starts with a tag of that form, whatever the id.
bool Tagged(const std::string &line) {
    const std::size_t digits = line.find_first_not_of(' ');
    if (digits == std::string::npos || line[digits] < '0' || line[digits] > '9') return false;
    const std::size_t colon = line.find_first_not_of("0123456789", digits);
    return colon != std::string::npos && line.compare(colon, 2, ":\t") == 0;
}

std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Whether `sub` is a subfolder the loader tries under `folder` by itself.
bool HardwareSubfolder(const std::string &sub, const std::string &folder) {
    const std::string base = folder == "/" ? folder : folder + "/";
    if (sub.size() <= base.size() || sub.compare(0, base.size(), base) != 0) return false;
    const std::vector<std::string> parts = Split(sub.substr(base.size()), '/');
    if (parts.size() == 2 && parts[0] == "glibc-hwcaps" && !parts[1].empty()) return true;
    static const char *const kLegacy[] = {"tls", "x86_64", "haswell", "xeon_phi", "avx512_1", "i386", "i486", "i586", "i686"};
    return parts.size() <= 3 && std::all_of(parts.begin(), parts.end(), [](const std::string &part) {
        return std::any_of(std::begin(kLegacy), std::end(kLegacy), [&part](const char *name) { return part == name; });
    });
}

} // namespace

std::string SearchFolders(const std::string &dirs) {
    const std::vector<std::string> listed = Split(dirs, ':');
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const bool sub = std::any_of(listed.begin() + static_cast<std::ptrdiff_t>(i) + 1, listed.end(),
                                     [&](const std::string &folder) { return HardwareSubfolder(listed[i], folder); });
        if (!sub && std::find(folders.begin(), folders.end(), listed[i]) == folders.end()) folders.push_back(listed[i]);
    }
    std::string joined;
    for (const std::string &folder : folders) joined += (joined.empty() ? "" : ":") + folder;
    return joined;
}

namespace {

// Whether `name` (an object the loader names, " [0]" and all) is a file it
// tried, or the start of one's name.
bool StartOfTried(const std::string &name, const std::vector<std::string> &tried) {
    const std::size_t bracket = name.rfind(" [");
    const std::string bare = bracket == std::string::npos ? name : name.substr(0, bracket);
    return std::any_of(tried.begin(), tried.end(), [&](const std::string &file) { return file.compare(0, bare.size(), bare) == 0; });
}

} // namespace

SharedStandardError SplitStandardError(const std::string &text, long long pid) {
    SharedStandardError split;
    const std::string id = std::to_string(pid);
    bool loading = true; // no code of the program's has run since the loader's last line
    std::vector<std::string> tried;
    bool trying = false;
    std::string object;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool whole = end != std::string::npos;
        if (!whole) end = text.size();
        std::string line = text.substr(start, end - start);
        start = whole ? end + 1 : end;
        const std::size_t at = TagAt(line, id);
        if (at != std::string::npos) {
            // The program's unfinished line, then the loader's: the
            // program's part goes on where it left off.
            split.program += line.substr(0, at);
            const std::string body = Trimmed(Body(line.substr(at)));
            const bool initOrFini = StartsWith(body, "calling init: ") || StartsWith(body, "calling fini: ");
            if (initOrFini || StartsWith(body, "initialize program: ")) loading = false;
            else if (StartsWith(body, "find library=") || StartsWith(body, "file=")) loading = true;
            trying = StartsWith(body, "trying file=");
            if (trying) tried.push_back(body.substr(12));
            // The object being started or ended is a file the loader tried:
            // its name goes on while it is still the start of one.
            object = initOrFini ? body.substr(14) : std::string();
            split.trace.push_back(line.substr(at));
        } else if (Tagged(line)) {
            continue;
        } else if (!split.trace.empty() && !object.empty() && StartOfTried(object + "\n" + line, tried)) {
            object += "\n" + line;
            split.trace.back() += "\n" + line;
        } else if (loading && !split.trace.empty() && line.find(": error while loading shared libraries: ") == std::string::npos &&
                   line.find(": symbol lookup error: ") == std::string::npos && !StartsWith(line, "undefined symbol: ")) {
            split.trace.back() += "\n" + line;
            if (trying) tried.back() += "\n" + line;
        } else {
            split.program += line + (whole ? "\n" : "");
        }
    }
    return split;
}

LoaderTrace ReadLoaderTrace(const std::string &text, const std::string &library) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return ReadLoaderTrace(lines, library);
}

LoaderTrace ReadLoaderTrace(const std::vector<std::string> &lines, const std::string &library) {
    LoaderTrace trace;
    bool inSearch = false;
    for (const std::string &line : lines) {
        const std::string body = Body(line);
        const std::string trimmed = Trimmed(body);
        if (StartsWith(trimmed, "file=") && trimmed.find(";  needed by ") != std::string::npos) {
            // file=libzelkpos.so [0];  needed by ./signpad [0]
            const std::string rest = trimmed.substr(5);
            const std::size_t needed = rest.find(";  needed by ");
            const std::string name = rest.substr(0, rest.find(' '));
            std::string by = rest.substr(needed + 13);
            const std::size_t bracket = by.rfind(" [");
            if (bracket != std::string::npos) by.erase(bracket);
            if (name == library && trace.neededBy.empty() && !trace.searched) trace.neededBy = by;
        } else if (StartsWith(trimmed, "calling fini: ")) {
            std::string object = trimmed.substr(14);
            const std::size_t bracket = object.rfind(" [");
            if (bracket != std::string::npos) object.erase(bracket);
            trace.finalised.push_back(object);
        } else if (StartsWith(trimmed, "find library=")) {
            const std::string rest = trimmed.substr(13);
            const std::size_t space = rest.find(' ');
            // The library's first search is the programs'; a later one (a
            // dlopen by name) is not their start.
            inSearch = !trace.searched && rest.substr(0, space) == library;
            // A program started before it, a script's shell, has had its start.
            if (inSearch) trace.searched = true, trace.programInitialised = false;
        } else if (inSearch && StartsWith(trimmed, "search path=")) {
            TraceSearch search;
            const std::string rest = trimmed.substr(12);
            const std::size_t open = rest.rfind("\t(");
            const std::size_t paren = open != std::string::npos ? open : rest.rfind(" (");
            search.dirs = Trimmed(rest.substr(0, paren));
            if (paren != std::string::npos && rest.back() == ')')
                ReadOrigin(rest.substr(paren + 2, rest.size() - paren - 3), search);
            trace.searches.push_back(std::move(search));
        } else if (inSearch && StartsWith(trimmed, "search cache=")) {
            TraceSearch search;
            search.place = "ld.so.cache";
            search.dirs = trimmed.substr(13);
            trace.searches.push_back(std::move(search));
        } else if (inSearch && StartsWith(trimmed, "trying file=")) {
            if (trace.searches.empty()) trace.searches.push_back({});
            trace.searches.back().tried.push_back(trimmed.substr(12));
        } else if (StartsWith(trimmed, "calling init: ")) {
            inSearch = false;
            trace.initialised.push_back(trimmed.substr(14));
        } else if (StartsWith(trimmed, "initialize program: ")) {
            inSearch = false;
            trace.programInitialised = true;
        } else if (StartsWith(trimmed, "binding file ")) {
            // binding file A [0] to B [0]: normal symbol `NAME' [VERSION]
            const std::string rest = trimmed.substr(13);
            const std::size_t to = rest.find(" to ");
            const std::size_t colon = rest.find(": ", to == std::string::npos ? 0 : to);
            const std::size_t open = rest.find('`', colon == std::string::npos ? 0 : colon);
            const std::size_t close = open == std::string::npos ? open : rest.find('\'', open);
            if (to == std::string::npos || colon == std::string::npos || close == std::string::npos) continue;
            const auto object = [](std::string name) {
                const std::size_t bracket = name.rfind(" [");
                return bracket == std::string::npos ? name : name.substr(0, bracket);
            };
            trace.bindings.push_back(
                {object(rest.substr(0, to)), object(rest.substr(to + 4, colon - to - 4)), rest.substr(open + 1, close - open - 1)});
        } else if (trimmed.empty()) {
            inSearch = false;
        }
    }
    return trace;
}

std::string LastTried(const LoaderTrace &trace) {
    for (auto search = trace.searches.rbegin(); search != trace.searches.rend(); ++search)
        if (!search->tried.empty()) return search->tried.back();
    return {};
}

std::vector<UnboundSymbol> ReadUnboundSymbols(const std::string &text) {
    std::vector<UnboundSymbol> unbound;
    std::istringstream in(text);
    std::string line;
    const std::string prefix = "undefined symbol: ";
    while (std::getline(in, line)) {
        if (!StartsWith(line, prefix)) continue;
        const std::string rest = line.substr(prefix.size());
        const std::size_t tab = rest.find("\t(");
        if (tab == std::string::npos || rest.back() != ')') continue;
        unbound.push_back({rest.substr(0, tab), rest.substr(tab + 2, rest.size() - tab - 3)});
    }
    return unbound;
}

std::string LoaderError(const std::string &text) {
    std::istringstream in(text);
    std::string line;
    for (const char *marker : {": error while loading shared libraries: ", ": symbol lookup error: "}) {
        in.clear();
        in.seekg(0);
        while (std::getline(in, line)) {
            const std::size_t at = line.find(marker);
            if (at == std::string::npos) continue;
            // "symbol lookup error: " says what kind of error it is.
            return std::string(marker).find("symbol") != std::string::npos ? line.substr(at + 2) : line.substr(at + std::string(marker).size());
        }
    }
    return {};
}

} // namespace doctor
