#include "ProgramTrial.h"

#include "BinaryFormat.h"
#include "ElfFile_posix.h"
#include "ElfImage.h"
#include "FileSystem.h"
#include "Files.h"
#include "Loader.h"
#include "LoaderTrace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace doctor {
namespace {

// The list of libraries every program's loader loads first, whatever the program.
const char *gPreloadList = "/etc/ld.so.preload";

constexpr int kStartSeconds = 10;
constexpr std::size_t kBindingsLimit = std::size_t{64} << 20;
constexpr char kEntryPointNames[][16] = {"ZELK_POS_TRANS", "CallPosSetKey", "CallPosSetPath"};
constexpr char kStandInMark[] = "zelkpos_standin";

std::string Directory(const std::string &file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
}

// A path as the loader opened it: a relative one against the current directory.
std::string Absolute(const std::string &path) {
    if (path.empty() || path[0] == '/') return path;
    const std::string current = signpad::CurrentDirectory();
    return current.empty() ? path : (current == "/" ? "/" : current + "/") + path;
}

std::string ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the doctor sees of a file the loader tried.
TriedFile Describe(const std::string &place, const std::string &path, const BinaryFormat &own) {
    TriedFile file;
    file.place = place;
    file.path = path;
    file.exists = Exists(path);
    if (!file.exists) return file;
    BinaryFormat format;
    std::string why;
    const bool read = ReadBinaryFormat(path, format, why);
    file.format = read ? format.text : why;
    file.matches = read && format.library && format.sameArchitecture(own);
    file.special = IsSpecialFile(path);
    if (file.special) return file;
    // What the loader does not say: that it passes over a file of another
    // kind without a word, and that one cut short kills the start. Why it
    // refused a file, it says itself (ReferLoadersWords).
    int error = 0;
    std::string openWhy;
    const ElfHost host{own.bits, own.little, own.machine};
    const bool opened = WithElfFile(
        path,
        [&](const ReadAt &readAt, uint64_t size) {
            const ElfJudgement elf = JudgeElf(readAt, size, host);
            if (elf.answer == ElfJudgement::Answer::Skips) file.skipWhy = elf.why;
            file.cutShort = elf.cutShort;
        },
        openWhy, error);
    if (!opened && error != 0) file.unopened = true;
    return file;
}

// The file the loader stopped at with an error, in the loader's own words
// ("file too short", "invalid ELF header"): they are why it refused it.
void ReferLoadersWords(StartFacts &start, const std::string &lastAsNamed) {
    const std::string named = lastAsNamed + ": ";
    if (lastAsNamed.empty() || start.loaderError.compare(0, named.size(), named) != 0) return;
    for (TriedFile &file : start.files) {
        if (file.path != start.last || file.preload) continue;
        file.refuseWhy = start.loaderError.substr(named.size());
        file.cutShort.clear();
    }
}

// LD_PRELOAD's entries and /etc/ld.so.preload's, in the loader's order.
std::vector<std::pair<std::string, std::string>> Preloads() {
    std::vector<std::pair<std::string, std::string>> preloads;
    const auto split = [&preloads](const std::string &text, const char *place) {
        std::string word;
        for (const char c : text + " ") {
            if (c == ' ' || c == ':' || c == '\t' || c == '\n') {
                if (!word.empty()) preloads.emplace_back(place, word);
                word.clear();
            } else {
                word += c;
            }
        }
    };
    if (const char *env = std::getenv("LD_PRELOAD")) split(env, "LD_PRELOAD");
    split(ReadWhole(gPreloadList), gPreloadList);
    return preloads;
}

ElfSymbolKind SymbolKind(const std::string &file, const std::string &name, const BinaryFormat &own) {
    ElfSymbolKind kind = ElfSymbolKind::Absent;
    std::string why;
    int error = 0;
    WithElfFile(
        file, [&](const ReadAt &read, uint64_t size) { kind = ReadElfSymbolKind(read, size, {own.bits, own.little, own.machine}, name); },
        why, error);
    return kind;
}

BinaryFormat OwnFormat(const std::string &program) {
    BinaryFormat own;
    std::string why;
    ReadBinaryFormat(program, own, why);
    return own;
}

bool SameObject(const std::string &a, const std::string &b) {
    return a == b || Absolute(a) == Absolute(b);
}

} // namespace

std::string ConsolePath() {
    return Directory(OwnExecutable()) + "/signpad";
}

StartFacts TryStart() {
    StartFacts start;
    start.library = LibraryFileName();
    start.programName = "signpad";
    start.program = ConsolePath();
    start.seconds = kStartSeconds;
    start.programThere = Exists(start.program);
    if (!start.programThere) return start;
    const BinaryFormat own = OwnFormat(start.program);
    start.programFormat = own.architecture;
    // The loader's account comes on the child's standard error, beside what
    // the program writes there: no file anywhere, so nothing another user
    // can swap, fill or fake, and nothing to clear up after any signal.
    ProgramRun run;
    run.program = start.program;
    run.args = {"--version"};
    run.environment = {{"LD_DEBUG", "libs"}};
    run.unset = {"LD_DEBUG_OUTPUT"};
    run.seconds = kStartSeconds;
    run.slowNotice = std::string("라이브러리를 불러오는 중… (") + LibraryFileName() + ", 최대 " + std::to_string(kStartSeconds) + "초)";
    start.end = RunProgram(run);
    const SharedStandardError err = SplitStandardError(start.end.err, start.end.pid);
    const LoaderTrace trace = start.end.started ? ReadLoaderTrace(err.trace, LibraryFileName()) : LoaderTrace{};
    start.traced = trace.searched || !trace.initialised.empty() || trace.programInitialised;
    for (const auto &[place, path] : Preloads()) {
        TriedFile file = Describe(place, Absolute(path), own);
        file.preload = true;
        if (file.exists) start.files.push_back(std::move(file));
    }
    for (const TraceSearch &search : trace.searches) {
        start.searched.push_back({search.place + (search.origin.empty() ? "" : "(" + search.origin + ")"),
                                  search.place == "ld.so.cache" ? search.dirs : SearchFolders(search.dirs), start.files.size()});
        for (const std::string &tried : search.tried) {
            TriedFile file = Describe(search.place, Absolute(tried), own);
            if (file.exists) start.files.push_back(std::move(file));
        }
    }
    // A file the loader tried that is not there is not one it took.
    start.last = Absolute(LastTried(trace));
    if (!start.last.empty() && !Exists(start.last)) start.last.clear();
    const bool ended = start.end.exited && start.end.code == 0;
    if (!ended && !trace.programInitialised && !trace.initialised.empty()) start.atEnd = trace.initialised.back();
    // What the console said it was started with, and what else was written:
    // the library's own lines go to standard error, apart from the report.
    std::istringstream out(start.end.out);
    std::string passOn;
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("zelkpos: ", 0) == 0 && line != "zelkpos: ?") start.named = Absolute(line.substr(9));
        else if (line.rfind("signpad ", 0) != 0) passOn += line + "\n";
    }
    start.loaderError = LoaderError(err.program);
    ReferLoadersWords(start, LastTried(trace));
    std::istringstream written(err.program);
    for (std::string line; std::getline(written, line);)
        if (start.loaderError.empty() || line.find(start.loaderError) == std::string::npos) passOn += line + "\n";
    if (!passOn.empty() && write(STDERR_FILENO, passOn.data(), passOn.size()) < 0) {
        // Nowhere to show them: the report does not depend on them.
    }
    return start;
}

BindFacts TryBind(const StartFacts &start) {
    BindFacts bind;
    const auto last = std::find_if(start.files.begin(), start.files.end(), [&start](const TriedFile &f) { return f.path == start.last; });
    const bool loadable = !start.named.empty() ||
                          (last != start.files.end() && last->matches && !last->special && last->cutShort.empty());
    if (!loadable) return bind;
    // The loader binds every reference now and names each it cannot, without
    // running any of the library's code (ldd -r).
    ProgramRun run;
    run.program = start.program;
    run.args = {"--version"};
    run.environment = {{"LD_TRACE_LOADED_OBJECTS", "1"}, {"LD_WARN", "yes"}, {"LD_BIND_NOW", "yes"}, {"LD_DEBUG", "bindings"}};
    run.unset = {"LD_DEBUG_OUTPUT"};
    run.seconds = kStartSeconds;
    // Every binding of every object is told: far more than a start's account.
    run.maxError = kBindingsLimit;
    const ProgramEnd end = RunProgram(run);
    if (!end.started || end.timedOut || end.signal != 0) return bind;
    const SharedStandardError err = SplitStandardError(end.err, end.pid);
    const LoaderTrace trace = ReadLoaderTrace(err.trace, LibraryFileName());
    const std::vector<UnboundSymbol> unbound = ReadUnboundSymbols(err.program);
    bind.checked = true;
    const BinaryFormat own = OwnFormat(start.program);
    const std::string library = !start.named.empty() ? start.named : start.last;
    for (const char *name : kEntryPointNames) {
        EntryFacts entry;
        entry.name = name;
        entry.bound = std::none_of(unbound.begin(), unbound.end(), [&](const UnboundSymbol &u) {
            return u.symbol == name && SameObject(u.object, start.program);
        });
        for (const TracedBinding &binding : trace.bindings)
            if (binding.symbol == name && SameObject(binding.from, start.program)) entry.boundTo = Absolute(binding.to);
        if (entry.bound) {
            const ElfSymbolKind kind = SymbolKind(entry.boundTo.empty() ? library : entry.boundTo, name, own);
            entry.kind = kind == ElfSymbolKind::Function ? EntryFacts::Kind::Function
                         : kind == ElfSymbolKind::Data   ? EntryFacts::Kind::Data
                         : kind == ElfSymbolKind::Other  ? EntryFacts::Kind::Other
                                                         : EntryFacts::Kind::Unknown;
        }
        bind.entries.push_back(std::move(entry));
    }
    for (const UnboundSymbol &u : unbound)
        if (!SameObject(u.object, start.program)) bind.unboundHelpers.push_back(u.symbol + " (" + u.object + ")");
    bind.standIn = SymbolKind(library, kStandInMark, own) != ElfSymbolKind::Absent;
    return bind;
}

} // namespace doctor
