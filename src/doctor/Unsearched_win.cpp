#include "Unsearched.h"

#include "SystemFolders_win.h"
#include "WideText.h"

namespace doctor {

std::vector<UnsearchedPlace> UnsearchedPlaces(const char *libraryFileName) {
    using signpad::Narrow;
    if (!RunsUnderWow64()) return {};
    // The 64-bit Explorer copies into the real System32, which a 32-bit
    // program cannot see under that name: its "system32" is SysWOW64, and
    // Sysnative is its way to the real one.
    const std::wstring windows = WindowsFolder();
    const std::wstring wow64Dir = Wow64Folder();
    if (windows.empty() || wow64Dir.empty()) return {};
    const std::string name = libraryFileName;
    const std::string system = Narrow(CP_UTF8, windows + L"\\System32");
    const std::string wow64Utf8 = Narrow(CP_UTF8, wow64Dir);
    return {{"64비트 시스템 폴더", system, OpenedAsNative(system + "\\" + name),
             "32비트 프로그램은 이 폴더를 찾지 않습니다 (32비트 프로그램에게 system32는 " + wow64Utf8 +
                 "입니다): 32비트 " + name + "은(는) 프로그램 폴더나 " + wow64Utf8 + "에 두십시오"}};
}

} // namespace doctor
