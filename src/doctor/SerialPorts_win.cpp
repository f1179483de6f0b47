/*
 * Builds the port list from two registry sources and sorts it by name. The driver map is read
 * first and gives each port its kernel device name; the Ports device class then replaces that with
 * a friendlier text, or adds ports the map lacks. Both passes share one vector and match entries
 * by name without regard to case. If either source cannot be opened, the other still supplies what
 * it has.
 */
#include "SerialPorts.h"

#include "PortOrder.h"
#include "PortText.h"
#include "WideText.h"

#include <algorithm>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

namespace doctor {
namespace {

using signpad::Narrow;

// A registry string as stored, without the NUL the registry may or may not
// keep; empty for any other type or for a value beyond reason.
std::wstring StringValue(HKEY key, const wchar_t *name) {
    constexpr DWORD kLimit = 4096;
    DWORD type = 0;
    DWORD size = 0;
    // The first query only asks for type and size, so an unsuitable value is refused before
    // anything is allocated.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size > kLimit * sizeof(wchar_t))
        return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    // The value may change between the two calls, so the type is checked again; one that has
    // outgrown the buffer fails here and yields an empty string.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE *>(value.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    // Cuts at the first NUL but looks no further than the bytes actually returned, since the
    // stored string may have no terminator.
    value.resize(wcsnlen(value.data(), size / sizeof(wchar_t)));
    return value;
}

// Folds ASCII letters only, so the result does not depend on the locale: "com3" equals "COM3".
bool SameName(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

// The pointer goes into the vector, so it is valid only until the next push_back.
SerialPort *Find(std::vector<SerialPort> &ports, const std::string &name) {
    for (SerialPort &port : ports)
        if (SameName(port.name, name)) return &port;
    return nullptr;
}

// The ports the serial drivers have made: "COM3" with "\Device\Serial2".
void AddSerialComm(std::vector<SerialPort> &ports) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0; i < 4096; ++i) {
        wchar_t name[256];
        // Reset on every pass, because the call overwrites it with the length of the name it
        // returned.
        DWORD nameSize = 256;
        const LONG rc = RegEnumValueW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // One unreadable value is skipped; the loop's upper limit ends the walk even if errors
        // continue.
        if (rc != ERROR_SUCCESS) continue;
        // The value's data is the port name, while the value's own name is the kernel device, used
        // below as the description.
        const std::string port = Narrow(CP_UTF8, StringValue(key, name));
        if (port.empty() || Find(ports, port) != nullptr) continue;
        ports.push_back({Shown(port), Shown(Narrow(CP_UTF8, std::wstring(name, nameSize)))});
    }
    RegCloseKey(key);
}

// The Ports device class: each device's port name and the friendly name
// Device Manager shows, which says what the adapter is.
void AddFriendlyNames(std::vector<SerialPort> &ports) {
    // Only devices present now are listed, not those remembered from earlier connections.
    // Including initguid.h before devguid.h is what defines this GUID here instead of merely
    // declaring it.
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; i < 4096 && SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        // Failure is reported as INVALID_HANDLE_VALUE, not as a null key.
        if (key == INVALID_HANDLE_VALUE) continue;
        const std::string name = Shown(Narrow(CP_UTF8, StringValue(key, L"PortName")));
        RegCloseKey(key);
        // Printer ports share the class: only COM ports are serial.
        if (name.size() < 4 || !SameName(name.substr(0, 3), "COM")) continue;
        // Zero-filled, and the call is offered one character less than the array holds, so the
        // text stays terminated whatever the registry returns.
        wchar_t friendly[512] = {};
        DWORD type = 0;
        if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                               reinterpret_cast<BYTE *>(friendly), sizeof friendly - sizeof(wchar_t),
                                               nullptr) ||
            type != REG_SZ)
            friendly[0] = L'\0';
        const std::string text = Shown(Narrow(CP_UTF8, std::wstring(friendly, wcsnlen(friendly, 511))));
        SerialPort *port = Find(ports, name);
        if (port == nullptr) {
            ports.push_back({name, text});
        } else if (!text.empty()) {
            // An empty friendly name leaves the kernel device name in place.
            port->device = text;
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
}

} // namespace

std::vector<SerialPort> SerialPorts() {
    std::vector<SerialPort> ports;
    // Must run before the friendly names, which overwrite the descriptions set here.
    AddSerialComm(ports);
    AddFriendlyNames(ports);
    std::sort(ports.begin(), ports.end(),
              [](const SerialPort &a, const SerialPort &b) { return NaturalLess(a.name, b.name); });
    return ports;
}

} // namespace doctor
