#include "Loader.h"

#include "BinaryFormat.h"
#include "PeImports.h"
#include "FileSystem.h"
#include "SystemFolders_win.h"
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

// A DLL's bytes, up to a size no pad library comes near.
std::vector<unsigned char> ReadDll(const std::string &path) {
    constexpr LONGLONG kLimit = 64 << 20;
    std::vector<unsigned char> data;
    const HANDLE file = CreateFileW(signpad::WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return data;
    LARGE_INTEGER size{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
        data.resize(static_cast<std::size_t>(size.QuadPart < kLimit ? size.QuadPart : kLimit));
        DWORD got = 0;
        if (!ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &got, nullptr)) got = 0;
        data.resize(got);
    }
    CloseHandle(file);
    return data;
}

// A 32-bit program on 64-bit Windows calls SysWOW64 "system32" and finds
// its DLLs there: a path in or under system32 as the folder really meant.
std::wstring AsSearched(const std::wstring &path) {
    if (!RunsUnderWow64()) return path;
    const std::wstring system = SystemFolder();
    const std::wstring wow64 = Wow64Folder();
    if (system.empty() || wow64.empty() || path.size() < system.size() ||
        (path.size() > system.size() && path[system.size()] != L'\\') ||
        CompareStringOrdinal(path.data(), static_cast<int>(system.size()), system.data(),
                             static_cast<int>(system.size()), TRUE) != CSTR_EQUAL)
        return path;
    return wow64 + path.substr(system.size());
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

Resolved Resolve(const std::string &dll, const std::vector<SearchPlace> &order, const BinaryFormat &own) {
    Resolved resolved;
    std::string otherArchitecture;
    for (const SearchPlace &place : order) {
        const std::string path = place.dir + "\\" + dll;
        const DWORD attributes = GetFileAttributesW(signpad::WideFromUtf8(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        BinaryFormat format;
        std::string why;
        const bool read = ReadBinaryFormat(path, format, why);
        if (read && format.library && format.sameArchitecture(own)) {
            resolved.found = path;
            resolved.system = StartsWithFolder(path, AsSearched(SystemFolder())) || StartsWithFolder(path, WindowsFolder());
            return resolved;
        }
        if (read && format.kind == BinaryFormat::Kind::Pe) {
            // The loader passes a DLL of the other architecture by and looks on.
            if (otherArchitecture.empty())
                otherArchitecture = path + "이(가) 다른 아키텍처입니다 (" + format.text + ", 프로그램은 " + own.architecture + ")";
            continue;
        }
        resolved.refusal = path + "은(는) DLL이 아닙니다 (" + (read ? format.text : why) + ")";
        return resolved;
    }
    resolved.refusal = otherArchitecture;
    return resolved;
}

} // namespace

std::vector<std::string> MissingDependencies(const std::string &path) {
    constexpr std::size_t kMaxDlls = 256; // an import graph beyond any pad library's
    std::vector<std::string> missing;
    BinaryFormat own;
    std::string why;
    if (!ReadBinaryFormat(OwnExecutable(), own, why)) return missing;
    const std::vector<SearchPlace> order = LibrarySearchOrder();
    std::vector<std::string> queue{path};
    std::vector<std::wstring> seen;
    for (std::size_t next = 0; next < queue.size() && next < kMaxDlls; ++next) {
        const std::string needer = queue[next];
        const std::vector<unsigned char> data = ReadDll(needer);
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
            const Resolved resolved = Resolve(dll, order, own);
            if (resolved.found.empty()) {
                missing.push_back(needer + "에 필요한 " + dll + "을(를) " +
                                  (resolved.refusal.empty() ? "찾을 수 없습니다" : "쓸 수 없습니다: " + resolved.refusal));
            } else if (!resolved.system) {
                queue.push_back(resolved.found);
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
                           Narrow(CP_UTF8, AsSearched(SystemFolder())), signpad::CurrentDirectory());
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
