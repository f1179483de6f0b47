#include "SerialPorts.h"

#include "WideText.h"

#include <algorithm>

namespace doctor {

std::vector<std::string> SerialPorts() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256;
        wchar_t value[256] = {};
        DWORD valueSize = sizeof value - sizeof(wchar_t); // room for a NUL the registry may not store
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE *>(value), &valueSize);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        ports.push_back(signpad::Narrow(CP_UTF8, std::wstring(value, wcsnlen(value, valueSize / sizeof(wchar_t)))));
    }
    RegCloseKey(key);
    std::sort(ports.begin(), ports.end());
    return ports;
}

std::vector<std::string> PortNames(const std::string &port) {
    const bool number = !port.empty() && port.size() <= 3 &&
                        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) return {"COM" + port};
    std::string upper = port;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return {upper};
}

} // namespace doctor
