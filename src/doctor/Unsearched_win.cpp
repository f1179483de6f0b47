#include "Unsearched.h"

#include "WideText.h"

namespace doctor {
namespace {

using signpad::Narrow;

template <typename Get>
std::wstring SystemFolder(Get get) {
    std::wstring text(MAX_PATH, L'\0');
    const UINT n = get(text.data(), static_cast<UINT>(text.size()));
    text.resize(n < text.size() ? n : 0);
    return text;
}

} // namespace

std::vector<UnsearchedPlace> UnsearchedPlaces(const char *libraryFileName) {
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return {};
    // The 64-bit Explorer copies into the real System32, which a 32-bit
    // program cannot see under that name: its "system32" is SysWOW64, and
    // Sysnative is its way to the real one.
    const std::wstring windows = SystemFolder([](wchar_t *b, UINT n) { return GetWindowsDirectoryW(b, n); });
    const std::wstring wow64Dir = SystemFolder([](wchar_t *b, UINT n) { return GetSystemWow64DirectoryW(b, n); });
    if (windows.empty() || wow64Dir.empty()) return {};
    const std::string name = libraryFileName;
    const std::string system = Narrow(CP_UTF8, windows + L"\\System32");
    const std::string wow64Utf8 = Narrow(CP_UTF8, wow64Dir);
    return {{"64비트 시스템 폴더", system, Narrow(CP_UTF8, windows + L"\\Sysnative\\") + name,
             "32비트 프로그램은 이 폴더를 찾지 않습니다 (32비트 프로그램에게 system32는 " + wow64Utf8 +
                 "입니다): 32비트 " + name + "은(는) 프로그램 폴더나 " + wow64Utf8 + "에 두십시오"}};
}

} // namespace doctor
