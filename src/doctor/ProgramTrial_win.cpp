#include "ProgramTrial.h"

#include "BinaryFormat.h"
#include "Files.h"
#include "Loader.h"
#include "PeImports.h"
#include "SystemFolders_win.h"
#include "WindowsLoaderRules.h"
#include "WideText.h"

#include <windows.h>

#include <algorithm>
#include <sstream>

namespace doctor {
namespace {

constexpr int kStartSeconds = 10;
constexpr char kStandInMark[] = "zelkpos_standin";

struct EntryPoint {
    const char *name;
    const char *decorated; // 32-bit Windows __stdcall: the name with its argument bytes
};
constexpr EntryPoint kNames[] = {
    {"ZELK_POS_TRANS", "ZELK_POS_TRANS@12"},
    {"CallPosSetKey", "CallPosSetKey@12"},
    {"CallPosSetPath", "CallPosSetPath@4"},
};

std::string Folder(const std::string &file) {
    const std::size_t slash = file.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

bool SamePath(const std::string &a, const std::string &b) {
    const std::wstring wa = signpad::WideFromUtf8(a), wb = signpad::WideFromUtf8(b);
    return CompareStringOrdinal(wa.c_str(), -1, wb.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A DLL's bytes, up to a size no pad library comes near.
std::vector<unsigned char> ReadDll(const std::string &path) {
    std::vector<unsigned char> data(64 << 20);
    std::size_t got = 0;
    std::string why;
    if (!ReadStart(path, data.data(), data.size(), got, why)) got = 0;
    data.resize(got);
    return data;
}

// A forwarded export's DLL ("OTHER.Name" is in OTHER.dll), looked for where
// the loader looks.
bool ForwardFound(const std::string &forwarder, const std::vector<SearchPlace> &order) {
    const std::size_t dot = forwarder.rfind('.');
    if (dot == std::string::npos) return false;
    std::string dll = forwarder.substr(0, dot);
    // API sets are names the loader maps, not files to find.
    if (dll.rfind("api-ms-", 0) == 0 || dll.rfind("ext-ms-", 0) == 0) return true;
    if (dll.find('.') == std::string::npos) dll += ".dll";
    return std::any_of(order.begin(), order.end(), [&dll](const SearchPlace &place) { return Exists(place.dir + "\\" + dll); });
}

} // namespace

std::string ConsolePath() {
    return Folder(OwnExecutable()) + "\\signpad.exe";
}

StartFacts TryStart() {
    StartFacts start;
    start.library = LibraryFileName();
    start.programName = "signpad.exe";
    start.program = ConsolePath();
    start.seconds = kStartSeconds;
    start.programThere = Exists(start.program);
    if (!start.programThere) return start;
    BinaryFormat own;
    std::string why;
    ReadBinaryFormat(start.program, own, why);
    start.programFormat = own.architecture;
    // Windows tells nothing of its search: the order is the one written out,
    // and each file met there judged by the loader's rules.
    std::vector<LoaderAnswer> answers;
    std::vector<std::string> paths;
    for (const SearchPlace &place : LibrarySearchOrder()) {
        const std::string path = place.dir + "\\" + LibraryFileName();
        const LoaderAnswer answer = JudgeMetFile(MeetFile(path), own.machine);
        TriedFile file = TriedFileFor(place.place, path, answer);
        if (!file.exists) {
            start.searched.push_back({place.place, place.dir, start.files.size(), true});
            continue;
        }
        answers.push_back(answer);
        paths.push_back(path);
        start.files.push_back(std::move(file));
    }
    const SearchOutcome outcome = FollowSearch(answers);
    const int last = outcome.taken >= 0 ? outcome.taken : outcome.stopped;
    if (last >= 0) start.last = paths[static_cast<std::size_t>(last)];
    for (std::size_t i = 0; last >= 0 && i < start.files.size(); ++i) start.files[i].hidden = static_cast<int>(i) > last;
    ProgramRun run;
    run.program = start.program;
    run.args = {"--version"};
    run.seconds = kStartSeconds;
    run.slowNotice = std::string("라이브러리를 불러오는 중… (") + LibraryFileName() + ", 최대 " + std::to_string(kStartSeconds) + "초)";
    start.end = RunProgram(run);
    std::istringstream out(start.end.out);
    for (std::string line; std::getline(out, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("zelkpos: ", 0) == 0 && line != "zelkpos: ?") start.named = AsSearchedByThisProgram(line.substr(9));
    }
    // The loader's status says a DLL was missing, not which: the library's
    // imports, followed along the same order, name it.
    if (start.end.exited && (start.end.code == 0xC0000135 || start.end.code == 0xC000007B) && !start.last.empty())
        start.missingDlls = MissingDependencies(start.last);
    return start;
}

WindowFacts TryWindow() {
    WindowFacts window;
    window.programName = "SignPadTest.exe";
    const std::string own = OwnExecutable();
    if (own.empty()) return window;
    window.program = Folder(own) + "\\" + window.programName;
    window.there = Exists(window.program);
    if (!window.there) return window;
    // Not started: the window would open. Its imports are walked as the
    // loader takes them, along the doctor's own search order, which is the
    // window's: they share the folder and the architecture.
    BinaryFormat format, doctor;
    std::string why;
    if (!ReadBinaryFormat(window.program, format, why)) {
        window.fault = {"unreadable", why};
        return window;
    }
    if (format.kind != BinaryFormat::Kind::Pe || format.library) {
        window.fault = {"notProgram", format.text};
        return window;
    }
    if (!ReadBinaryFormat(own, doctor, why) || format.machine != doctor.machine) {
        window.fault = {"notProgram", format.text + ", 진단 프로그램은 " + doctor.architecture};
        return window;
    }
    window.walked = true;
    window.missingDlls = MissingDependencies(window.program);
    return window;
}

BindFacts TryBind(const StartFacts &start) {
    BindFacts bind;
    const std::string library = !start.named.empty() ? start.named : start.last;
    const auto file = std::find_if(start.files.begin(), start.files.end(), [&library](const TriedFile &f) { return SamePath(f.path, library); });
    if (library.empty() || (start.named.empty() && (file == start.files.end() || !file->matches))) return bind;
    const std::vector<unsigned char> data = ReadDll(library);
    const std::vector<PeExport> exports = PeExports(data.data(), data.size());
    if (exports.empty() && data.empty()) return bind;
    bind.checked = true;
    const std::vector<SearchPlace> order = LibrarySearchOrder();
    const auto find = [&exports](const std::string &name) {
        return std::find_if(exports.begin(), exports.end(), [&name](const PeExport &e) { return e.name == name; });
    };
    for (const EntryPoint &entry : kNames) {
        EntryFacts facts;
        facts.name = entry.name;
        const auto at = find(entry.name);
        facts.bound = at != exports.end();
        if (facts.bound) {
            facts.boundTo = library;
            facts.forwardedTo = at->forwarder;
            facts.forwardMissing = !at->forwarder.empty() && !ForwardFound(at->forwarder, order);
            facts.kind = !at->forwarder.empty() || at->executable ? EntryFacts::Kind::Function : EntryFacts::Kind::Data;
        } else if (sizeof(void *) == 4) {
            // Exported only decorated (MinGW "name@12", MSVC "_name@12"):
            // the programs import the undecorated name and would not start.
            for (const std::string &name : {std::string(entry.decorated), "_" + std::string(entry.decorated)})
                if (find(name) != exports.end()) facts.decorated = name;
        }
        bind.entries.push_back(std::move(facts));
    }
    bind.standIn = find(kStandInMark) != exports.end();
    return bind;
}

} // namespace doctor
