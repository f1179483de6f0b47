// zelkpos-probe ARCH FOLDER RESULT: which zelkpos.dll a program of ARCH
// (x86_64 or i686) in FOLDER, started there (as the Start-menu shortcut
// starts it), would load. The installer runs it from its temporary folder
// before it writes anything, so that it never installs programs that
// cannot load the vendor's DLL the till has.
//
// The folders come from the doctor's one Windows search order; the loader's
// choice among the files met is the doctor's too: a DLL of the program's
// architecture is taken, one of the other architecture is passed by, and
// anything else stops the search (the program cannot start).
//
// The status says what was met; RESULT gets the file's path and the place
// it was found in (UTF-16LE lines, for the installer to show):
//   0  a DLL of ARCH: the programs load it
//   2  only a DLL of the other architecture (the first such in RESULT)
//   3  no zelkpos.dll anywhere in the order
//   4  a zelkpos.dll that is no DLL the programs can load
//   1  a usage error or RESULT cannot be written
// A GUI program without a window: the installer's ExecWait shows no console.
#include "BinaryFormat.h"
#include "SystemFolders_win.h"
#include "WindowsSearchOrder.h"
#include "WideText.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kMachineX86 = 0x14c;
constexpr unsigned kMachineX64 = 0x8664;

std::string Utf8(const std::wstring &wide) {
    return signpad::Narrow(CP_UTF8, wide);
}

bool StartsWithFolder(const std::wstring &path, const std::wstring &folder) {
    return !folder.empty() && path.size() >= folder.size() &&
           (path.size() == folder.size() || path[folder.size()] == L'\\') &&
           CompareStringOrdinal(path.data(), static_cast<int>(folder.size()), folder.data(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

struct Probe {
    std::wstring windows;
    std::wstring system32;   // <windows>\System32 as programs name it
    std::wstring nativeSystem; // where this process opens a 64-bit program's System32
    bool wantX64 = false;

    // A folder of the order as this process can open it: a 32-bit probe
    // asked about a 64-bit program reaches the real System32 through
    // Sysnative, since its own System32 is redirected.
    std::wstring Openable(const std::wstring &dir) const {
        if (wantX64 && nativeSystem != system32 && StartsWithFolder(dir, system32))
            return nativeSystem + dir.substr(system32.size());
        return dir;
    }
};

bool WriteResult(const std::wstring &file, const std::wstring &text) {
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const bool ok = WriteFile(h, text.data(), bytes, &written, nullptr) && written == bytes;
    return CloseHandle(h) && ok;
}

int Run(const std::wstring &arch, std::wstring folder, const std::wstring &resultFile) {
    Probe probe;
    probe.wantX64 = arch == L"x86_64";
    probe.windows = doctor::WindowsFolder();
    probe.system32 = probe.windows + L"\\System32";
    probe.nativeSystem = doctor::RunsUnderWow64() ? probe.windows + L"\\Sysnative" : probe.system32;
    const std::wstring wow64Folder = doctor::Wow64Folder();
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();

    // A 32-bit program on 64-bit Windows sees SysWOW64 as its system folder;
    // started from its shortcut, its current folder is its own.
    const doctor::WindowsSearchInputs in = doctor::SearchInputsFor(
        Utf8(folder), Utf8(!probe.wantX64 && !wow64Folder.empty() ? wow64Folder : probe.system32), Utf8(folder));

    const unsigned wanted = probe.wantX64 ? kMachineX64 : kMachineX86;
    std::wstring other;
    for (const doctor::WindowsSearchStep &step : doctor::WindowsSearchOrder(in)) {
        const std::wstring shown = signpad::WideFromUtf8(step.dir) + L"\\zelkpos.dll";
        const std::wstring opened = probe.Openable(shown);
        const DWORD attributes = GetFileAttributesW(opened.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        const std::wstring line = shown + L"\r\n" + signpad::WideFromUtf8(step.place) + L"\r\n";
        doctor::BinaryFormat format;
        std::string why;
        const bool read = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && doctor::ReadBinaryFormat(Utf8(opened), format, why);
        if (read && format.library && format.kind == doctor::BinaryFormat::Kind::Pe && format.machine == wanted)
            return WriteResult(resultFile, line) ? 0 : 1;
        if (read && format.kind == doctor::BinaryFormat::Kind::Pe) {
            if (other.empty()) other = line;
            continue;
        }
        return WriteResult(resultFile, line) ? 4 : 1;
    }
    if (!other.empty()) return WriteResult(resultFile, other) ? 2 : 1;
    return WriteResult(resultFile, L"") ? 3 : 1;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4) return 1;
    const std::wstring arch = argv[1];
    if (arch != L"x86_64" && arch != L"i686") return 1;
    const int status = Run(arch, argv[2], argv[3]);
    LocalFree(argv);
    return status;
}
