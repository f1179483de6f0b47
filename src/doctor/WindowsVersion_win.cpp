#include "WindowsVersion_win.h"

#include "WideText.h"

#include <windows.h>

namespace doctor {

WindowsVersion RunningWindows() {
    WindowsVersion version;
    using GetVersion = LONG(WINAPI *)(OSVERSIONINFOEXW *);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto get = ntdll != nullptr ? reinterpret_cast<GetVersion>(
                                            reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")))
                                      : nullptr;
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (get == nullptr || get(&info) != 0) return version;
    version.known = true;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber;
    version.servicePack = info.wServicePackMajor;
    version.text = "Windows " + std::to_string(version.major) + "." + std::to_string(version.minor) + " 빌드 " +
                   std::to_string(version.build);
    const std::wstring csd(info.szCSDVersion, wcsnlen(info.szCSDVersion, 128));
    if (!csd.empty()) version.text += " " + signpad::Narrow(CP_UTF8, csd);
    version.supported = version.major > 6 || (version.major == 6 && (version.minor > 1 || version.servicePack >= 1));
    return version;
}

} // namespace doctor
