#include "Loader.h"

#include "BinaryFormat.h"
#include "PeImports.h"
#include "FileSystem.h"
#include "SystemFolders_win.h"
#include "WindowsLoaderRules.h"
#include "WindowsSearchOrder.h"
#include "WideText.h"

#include <algorithm>

namespace doctor {
namespace {

using signpad::Narrow;

std::wstring Folder(const std::wstring &file) {
    const std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

} // namespace

namespace {

// Where the loader finds a DLL that a DLL imports: the program's search
// order, not the importing DLL's folder. `found` is empty when it is
// nowhere; `refusal` says why the file found cannot serve.
struct Resolved {
    std::string found;
    std::string refusal;
    bool system = false; // in a system folder: the system's own, complete
};

bool StartsWithFolder(const std::string &path, const std::wstring &folder) {
    const std::wstring wide = signpad::WideFromUtf8(path);
    return !folder.empty() && wide.size() > folder.size() && wide[folder.size()] == L'\\' &&
           CompareStringOrdinal(wide.data(), static_cast<int>(folder.size()), folder.data(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

Resolved Resolve(const std::string &dll, const std::vector<SearchPlace> &order, const BinaryFormat &own,
                 std::vector<unsigned char> &bytes) {
    Resolved resolved;
    std::vector<LoaderAnswer> answers;
    std::vector<std::string> paths;
    std::vector<MetFile> files;
    for (const SearchPlace &place : order) {
        const std::string path = place.dir + "\\" + dll;
        MetFile met = MeetFile(path);
        if (met.what == MetFile::What::Nothing) continue;
        answers.push_back(JudgeMetFile(met, own.machine));
        paths.push_back(path);
        files.push_back(std::move(met));
    }
    const SearchOutcome outcome = FollowSearch(answers);
    if (outcome.taken >= 0) {
        const std::size_t at = static_cast<std::size_t>(outcome.taken);
        resolved.found = paths[at];
        resolved.system = StartsWithFolder(resolved.found, signpad::WideFromUtf8(AsSearchedByThisProgram(signpad::Narrow(CP_UTF8, SystemFolder())))) ||
                          StartsWithFolder(resolved.found, WindowsFolder());
        bytes = std::move(files[at].bytes);
        return resolved;
    }
    if (outcome.stopped >= 0) {
        const std::size_t at = static_cast<std::size_t>(outcome.stopped);
        resolved.refusal = paths[at] + "은(는) DLL이 아닙니다 (" + answers[at].kind + ")";
    } else if (outcome.firstPassedBy >= 0) {
        const std::size_t at = static_cast<std::size_t>(outcome.firstPassedBy);
        resolved.refusal = paths[at] + "이(가) 다른 아키텍처입니다 (" + answers[at].kind + ", 프로그램은 " + own.architecture + ")";
    }
    return resolved;
}

} // namespace

std::vector<MissingDll> MissingDependencies(const std::string &path) {
    constexpr std::size_t kMaxDlls = 256; // an import graph beyond any pad library's
    std::vector<MissingDll> missing;
    BinaryFormat own;
    std::string why;
    if (!ReadBinaryFormat(OwnExecutable(), own, why)) return missing;
    const std::vector<SearchPlace> order = LibrarySearchOrder();
    std::vector<std::string> queue{path};
    std::vector<std::vector<unsigned char>> contents{MeetFile(path).bytes};
    std::vector<std::wstring> seen;
    for (std::size_t next = 0; next < queue.size() && next < kMaxDlls; ++next) {
        const std::string needer = queue[next];
        const std::vector<unsigned char> data = std::move(contents[next]);
        // Each DLL's imports in its own table's order, as the loader takes them.
        for (const std::string &dll : PeImportedDlls(data.data(), data.size())) {
            // API sets are names the loader maps, not files to find.
            if (dll.rfind("api-ms-", 0) == 0 || dll.rfind("ext-ms-", 0) == 0) continue;
            const std::wstring key = signpad::WideFromUtf8(dll);
            if (std::any_of(seen.begin(), seen.end(), [&key](const std::wstring &s) {
                    return CompareStringOrdinal(s.c_str(), -1, key.c_str(), -1, TRUE) == CSTR_EQUAL;
                }))
                continue;
            seen.push_back(key);
            std::vector<unsigned char> bytes;
            const Resolved resolved = Resolve(dll, order, own, bytes);
            if (resolved.found.empty()) {
                missing.push_back({needer, dll, resolved.refusal});
            } else if (!resolved.system) {
                queue.push_back(resolved.found);
                contents.push_back(std::move(bytes));
            }
        }
    }
    return missing;
}

const char *LibraryFileName() {
    return "zelkpos.dll";
}


namespace {

// The facts the order follows from, as this process meets them: the doctor
// sits beside the programs, started as they are.
WindowsSearchInputs ThisProgramsSearchInputs() {
    return SearchInputsFor(Narrow(CP_UTF8, Folder(signpad::ModuleFileName(nullptr))),
                           AsSearchedByThisProgram(Narrow(CP_UTF8, SystemFolder())), signpad::CurrentDirectory());
}

} // namespace

std::vector<SearchPlace> LibrarySearchOrder() {
    std::vector<SearchPlace> order;
    for (const WindowsSearchStep &step : WindowsSearchOrder(ThisProgramsSearchInputs()))
        order.push_back({step.place, step.dir});
    return order;
}

std::string OwnExecutable() {
    return Narrow(CP_UTF8, signpad::ModuleFileName(nullptr));
}

} // namespace doctor
