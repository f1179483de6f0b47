#include "ProgramTrial.h"

#include "BinaryFormat.h"
#include "ElfFile_posix.h"
#include "ElfImage.h"
#include "FileSystem.h"
#include "Files.h"
#include "Loader.h"
#include "LoaderTrace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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

// A file that starts "#!": the system runs its interpreter.
bool IsScript(const std::string &path) {
    unsigned char start[2] = {};
    std::size_t got = 0;
    std::string why;
    return ReadStart(path, start, sizeof start, got, why) && got == 2 && start[0] == '#' && start[1] == '!';
}

bool EndsWith(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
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
// It names the file as it tried it, or by the library's name when it read
// the file and then refused what it is (a program, not a library).
void ReferLoadersWords(StartFacts &start, const std::string &lastAsNamed) {
    if (lastAsNamed.empty()) return;
    std::string words;
    for (const std::string &name : {lastAsNamed, start.library}) {
        const std::string named = name + ": ";
        if (start.loaderError.compare(0, named.size(), named) == 0) words = start.loaderError.substr(named.size());
        if (!words.empty()) break;
    }
    if (words.empty()) return;
    for (TriedFile &file : start.files) {
        if (file.path != start.last || file.preload) continue;
        file.refuseWhy = words;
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

// What keeps a file from being run as a program, found as exec finds it:
// kind empty when nothing does.
ProgramFileFault ProgramFault(const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ELOOP) return {"linkLoop", ""};
        if (errno == ENOENT) return {"danglingLink", ""};
        return {"unreadable", std::strerror(errno)};
    }
    if (S_ISDIR(st.st_mode)) return {"directory", ""};
    if (S_ISFIFO(st.st_mode)) return {"fifo", ""};
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return {"device", ""};
    if (!S_ISREG(st.st_mode)) return {"special", ""};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 07777));
    if (access(path.c_str(), X_OK) != 0) return {"notExecutable", mode};
    if (IsScript(path)) return {};
    ProgramFileFault fault;
    int error = 0;
    std::string why;
    BinaryFormat format;
    std::string formatWhy;
    if (!ReadBinaryFormat(path, format, formatWhy) || format.kind != BinaryFormat::Kind::Elf) {
        if (access(path.c_str(), R_OK) != 0) return {"unreadable", std::strerror(errno)};
        return {"notProgram", formatWhy.empty() ? format.text : formatWhy};
    }
    WithElfFile(
        path,
        [&](const ReadAt &read, uint64_t size) {
            const ElfJudgement elf = JudgeElf(read, size, {format.bits, format.little, format.machine});
            if (!elf.cutShort.empty()) fault = {"cutShort", elf.cutShort};
            else if (elf.answer == ElfJudgement::Answer::Refuses) fault = {"notProgram", elf.why};
        },
        why, error);
    return fault;
}

// The console beside the doctor when it is a link to a file in another
// folder: the loader's $ORIGIN is that folder, not the install's.
std::string LinkedElsewhere(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    const std::string target = real;
    std::free(real);
    char *folder = realpath(Directory(path).c_str(), nullptr);
    const std::string own = folder != nullptr ? folder : "";
    std::free(folder);
    return Directory(target) == own ? std::string() : target;
}

bool SameObject(const std::string &a, const std::string &b) {
    return a == b || Absolute(a) == Absolute(b);
}

} // namespace

std::string ConsolePath() {
    const std::string own = OwnExecutable();
    return own.empty() ? std::string() : Directory(own) + "/signpad";
}

StartFacts TryStart() {
    StartFacts start;
    start.library = LibraryFileName();
    start.programName = "signpad";
    start.program = ConsolePath();
    start.seconds = kStartSeconds;
    if (start.program.empty()) {
        start.fault = {"pathTooLong", std::to_string(PATH_MAX)};
        return start;
    }
    start.programThere = Exists(start.program);
    if (!start.programThere) return start;
    start.fault = ProgramFault(start.program);
    if (!start.fault.kind.empty()) return start;
    start.linkedTo = LinkedElsewhere(start.program);
    // A script runs the programs' loader only for the program it starts;
    // until then the programs' architecture is the doctor's own, which is
    // built with them.
    BinaryFormat own = OwnFormat(start.program);
    const bool script = own.kind == BinaryFormat::Kind::Unknown && IsScript(start.program);
    if (script) own = OwnFormat(OwnExecutable());
    start.programFormat = own.architecture;
    // The loader's account comes on the child's standard error, beside what
    // the program writes there: no file anywhere, so nothing another user
    // can swap, fill or fake, and nothing to clear up after any signal.
    ProgramRun run;
    run.program = start.program;
    run.args = {"--version"};
    run.environment = {{"LD_DEBUG", "libs,files"}};
    run.unset = {"LD_DEBUG_OUTPUT"};
    run.seconds = kStartSeconds;
    run.slowNotice = std::string("라이브러리를 불러오는 중… (") + LibraryFileName() + ", 최대 " + std::to_string(kStartSeconds) + "초)";
    start.end = RunProgram(run);
    const SharedStandardError err = SplitStandardError(start.end.err, start.end.pid);
    const LoaderTrace trace = start.end.started ? ReadLoaderTrace(err.trace, LibraryFileName()) : LoaderTrace{};
    start.traced = trace.searched || !trace.initialised.empty() || trace.programInitialised;
    for (const auto &[place, path] : Preloads()) {
        // A bare name is looked for as the programs' own libraries are: the
        // loader's search tells where.
        if (path.find('/') == std::string::npos) continue;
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
    // A start that ended before the program's own code ran, even with
    // status 0 (a library whose start calls exit), ended in what was
    // being initialised; one that ended badly after it, in what was being
    // finalised.
    if (!trace.programInitialised && !trace.initialised.empty()) start.atEnd = trace.initialised.back();
    if (trace.programInitialised && !trace.finalised.empty()) start.atFinish = trace.finalised.back();
    if (script && !trace.neededBy.empty()) start.runs = Absolute(trace.neededBy);
    // What the console said it was started with, and what else was written:
    // the library's own lines go to standard error, apart from the report.
    std::istringstream out(start.end.out);
    std::string passOn;
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("zelkpos: ", 0) == 0 && line != "zelkpos: ?") {
            // A folder with a newline in its name: the path goes on to the
            // line that ends in the library's name.
            std::string named = line.substr(9);
            const std::string tail = "/" + start.library;
            std::streampos at = out.tellg();
            for (std::string more; !EndsWith(named, tail) && std::getline(out, more);) named += "\n" + more;
            if (!EndsWith(named, tail)) {
                named = line.substr(9);
                out.clear();
                out.seekg(at);
            }
            start.named = Absolute(named);
        } else if (line.rfind("signpad ", 0) != 0) {
            passOn += line + "\n";
        }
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
    // A script's trial binds the program it runs, not its shell.
    const std::string program = !start.runs.empty() ? start.runs : start.program;
    if (!loadable || (start.runs.empty() && IsScript(start.program))) return bind;
    // The loader binds every reference now and names each it cannot, without
    // running any of the library's code (ldd -r).
    ProgramRun run;
    run.program = program;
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
    const BinaryFormat own = OwnFormat(program);
    const std::string library = !start.named.empty() ? start.named : start.last;
    for (const char *name : kEntryPointNames) {
        EntryFacts entry;
        entry.name = name;
        entry.bound = std::none_of(unbound.begin(), unbound.end(), [&](const UnboundSymbol &u) {
            return u.symbol == name && SameObject(u.object, program);
        });
        for (const TracedBinding &binding : trace.bindings)
            if (binding.symbol == name && SameObject(binding.from, program)) entry.boundTo = Absolute(binding.to);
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
        if (!SameObject(u.object, program)) bind.unboundHelpers.push_back(u.symbol + " (" + u.object + ")");
    bind.standIn = SymbolKind(library, kStandInMark, own) != ElfSymbolKind::Absent;
    return bind;
}

WindowFacts TryWindow() {
    WindowFacts window;
    window.programName = "SignPadTest";
    const std::string own = OwnExecutable();
    if (own.empty()) return window;
    window.program = Directory(own) + "/" + window.programName;
    window.seconds = kStartSeconds;
    window.there = Exists(window.program);
    if (!window.there) return window;
    window.fault = ProgramFault(window.program);
    window.script = IsScript(window.program);
    if (!window.fault.kind.empty() || window.script) return window;
    // Every library it needs mapped and every reference bound, none of their
    // code run (ldd -r).
    ProgramRun run;
    run.program = window.program;
    run.environment = {{"LD_TRACE_LOADED_OBJECTS", "1"}, {"LD_WARN", "yes"}, {"LD_BIND_NOW", "yes"}};
    run.unset = {"LD_DEBUG", "LD_DEBUG_OUTPUT"};
    run.seconds = kStartSeconds;
    window.end = RunProgram(run);
    window.loaderError = LoaderError(window.end.err);
    for (const UnboundSymbol &u : ReadUnboundSymbols(window.end.err))
        if (SameObject(u.object, window.program)) window.unbound.push_back(u.symbol);
    std::istringstream out(window.end.out);
    for (std::string line; std::getline(out, line);) {
        // "\tlibQt6Widgets.so.6 => not found", "\tlibzelkpos.so => /sp/libzelkpos.so (0x7f...)"
        const std::size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) continue;
        const std::string name = line.substr(line.find_first_not_of("\t "), arrow - line.find_first_not_of("\t "));
        std::string file = line.substr(arrow + 4);
        if (file == "not found") {
            window.missing.push_back(name);
            continue;
        }
        const std::size_t address = file.rfind(" (0x");
        if (address != std::string::npos) file.erase(address);
        if (name == LibraryFileName()) window.library = Absolute(file);
    }
    return window;
}

} // namespace doctor
