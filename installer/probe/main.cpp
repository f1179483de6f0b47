// zelkpos-probe ARCH FOLDER RESULT: what the programs of ARCH (x86_64 or
// i686) in FOLDER, started there (as the Start-menu shortcut starts them),
// would make of the till's zelkpos.dll, and so whether this installer may
// install. The installer runs it from its temporary folder before it writes
// anything, so that it never installs programs that cannot load the vendor's
// DLL the till has.
//
// The folders come from the doctor's one Windows search order, and each
// file met there is judged by the loader's rules the doctor uses; on 64-bit
// Windows the other architecture's programs are searched for too.
//
// The status is the installer's own for the case (RESULT gets, as UTF-16LE
// lines for the installer to show: the file's path, the place it lies in,
// what it is, and for a misplaced DLL the folder it belongs in and "own" or
// "other", the installer that suits it):
//   0  the programs load a DLL of ARCH (path and place)
//   3  no zelkpos.dll either architecture's programs would load: the stand-in goes in
//   8  only the other architecture's programs load the DLL found
//   10 the file the loader meets cannot be read now (held by a program, no permission)
//   11 a zelkpos.dll neither installer's programs can use
//   12 a DLL in the other architecture's system folder, which its own programs never search
//   1  a usage error or RESULT cannot be written
// A GUI program without a window: the installer's ExecWait shows no console.
#include "SystemFolders_win.h"
#include "WideText.h"
#include "WindowsInstallChoice.h"
#include "WindowsSearchOrder.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring &wide) {
    return signpad::Narrow(CP_UTF8, wide);
}

bool WriteResult(const std::wstring &file, const std::wstring &text) {
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const bool ok = WriteFile(h, text.data(), bytes, &written, nullptr) && written == bytes;
    return CloseHandle(h) && ok;
}

struct Folders {
    std::string windows, system32, wow64;
    bool wow64Windows = false; // 64-bit Windows: both architectures' programs run
};

// The search of a program of `machine` in `folder`, as this process can
// open each place: a 32-bit probe reaches the 64-bit programs' System32
// through Sysnative, since its own System32 is redirected.
doctor::ArchitectureSearch Search(unsigned machine, const std::string &folder, const Folders &f) {
    doctor::ArchitectureSearch search;
    search.machine = machine;
    const bool x64 = machine == doctor::kMachineX64;
    const std::string system = !x64 && f.wow64Windows ? f.wow64 : f.system32;
    const doctor::WindowsSearchInputs in = doctor::SearchInputsFor(folder, system, folder);
    for (const doctor::WindowsSearchStep &step : doctor::WindowsSearchOrder(in)) {
        const std::string path = step.dir + "\\zelkpos.dll";
        const std::string opened = x64 ? doctor::OpenedAsNative(path) : path;
        const doctor::MetFile met = doctor::MeetFile(opened);
        if (met.what == doctor::MetFile::What::Nothing) continue;
        doctor::MetPlace place;
        place.path = path;
        place.place = step.place;
        place.systemFolder = doctor::SameFolder(step.dir, system);
        place.answer = doctor::JudgeMetFile(met, machine);
        if (place.answer.action == doctor::LoaderAction::Takes) place.missingEntryPoint = doctor::MissingEntryPoint(met.bytes);
        search.met.push_back(std::move(place));
    }
    return search;
}

std::wstring Lines(const std::vector<std::string> &lines) {
    std::wstring text;
    for (const std::string &line : lines) text += signpad::WideFromUtf8(line) + L"\r\n";
    return text;
}

// What the file is, as the installer says it.
std::string What(const doctor::MetPlace &file) {
    if (!file.missingEntryPoint.empty())
        return file.answer.kind + ", 진입점 " + file.missingEntryPoint + " 없음";
    return file.answer.kind;
}

int Run(const std::wstring &arch, std::wstring folder, const std::wstring &resultFile) {
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    Folders f;
    f.windows = Utf8(doctor::WindowsFolder());
    f.system32 = f.windows + "\\System32";
    f.wow64 = Utf8(doctor::Wow64Folder());
    f.wow64Windows = !f.wow64.empty();
    const bool x64 = arch == L"x86_64";
    const unsigned ownMachine = x64 ? doctor::kMachineX64 : doctor::kMachineX86;
    const unsigned otherMachine = x64 ? doctor::kMachineX86 : doctor::kMachineX64;
    const doctor::ArchitectureSearch own = Search(ownMachine, Utf8(folder), f);
    doctor::ArchitectureSearch other;
    if (f.wow64Windows) other = Search(otherMachine, Utf8(folder), f);
    const doctor::InstallDecision decision = doctor::DecideInstall(own, f.wow64Windows ? &other : nullptr);

    std::vector<std::string> lines;
    int status = static_cast<int>(decision.choice);
    if (decision.file == nullptr) {
        status = 3;
    } else {
        lines = {decision.file->path, decision.file->place, What(*decision.file)};
        if (decision.choice == doctor::InstallChoice::Misplaced) {
            // The DLL belongs in its own architecture's system folder, as
            // Explorer (a 64-bit program) names it, or beside the programs.
            const bool dllIsX64 = (decision.fileIsOwnArchitecture ? ownMachine : otherMachine) == doctor::kMachineX64;
            lines.push_back(dllIsX64 ? f.system32 : f.wow64);
            lines.push_back(decision.fileIsOwnArchitecture ? "own" : "other");
        }
    }
    return WriteResult(resultFile, Lines(lines)) ? status : 1;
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
