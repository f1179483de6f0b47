#include "PortProbe.h"

#include "PortName.h"
#include "WideText.h"

#include <algorithm>

namespace doctor {

PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &ports) {
    PortProbe probe;
    const PortName named = NamePort(port, PortSystem::Windows);
    const std::string &name = named.names.front();
    probe.device = named.device.empty() ? named.sent : named.device;
    // Only a device's name: "\\.\" before a path would open a file.
    const bool listed = std::any_of(ports.begin(), ports.end(), [&name](const SerialPort &p) {
        return CompareStringOrdinal(signpad::WideFromUtf8(p.name).c_str(), -1, signpad::WideFromUtf8(name).c_str(), -1,
                                    TRUE) == CSTR_EQUAL;
    });
    if (named.device.empty()) {
        probe.state = PortProbe::State::Absent;
        probe.facts = {{"why", "noComNumber"}};
        return probe;
    }
    if (name.find_first_of("\\/:") != std::string::npos || (!listed && name.rfind("COM", 0) != 0)) {
        probe.state = PortProbe::State::Absent;
        probe.facts = {{"why", "notPortName"}};
        return probe;
    }
    // Exclusive, as a serial port is opened; overlapped, so that nothing
    // done with the handle could wait. Nothing is done with it.
    const HANDLE handle = CreateFileW(signpad::WideFromUtf8(probe.device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        probe.facts = {{"why", "system"}, {"systemError", error}, {"error", signpad::SystemErrorText(error)}};
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            probe.state = PortProbe::State::Absent;
        else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            probe.state = PortProbe::State::InUse;
        return probe;
    }
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type != FILE_TYPE_CHAR) {
        probe.state = PortProbe::State::Absent;
        probe.facts = {{"why", "notCharDevice"}};
        return probe;
    }
    probe.state = PortProbe::State::Free;
    return probe;
}

} // namespace doctor
