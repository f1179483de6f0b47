// Opening the chosen serial port and closing it again, with nothing sent:
// whether the pad's port is there, free, held by another program, or closed
// to this user. The open never waits.
#pragma once

#include "Diagnosis.h"
#include "SystemPaths.h"

#include <string>
#include <vector>

namespace doctor {

struct PortProbe {
    enum class State { Free, Absent, InUse, NoPermission, Unknown };
    State state = State::Unknown;
    std::string device;             // what was opened: "\\.\COM3", "/dev/ttyS2"
    std::string detail;             // who holds it, the group it needs, the system's error text
    std::vector<std::string> notes; // what else was found on the way, such as a stale lock file
};

// The device a port text names (NamePort) and what opening it finds.
// `ports` are the machine's: on Windows a name neither among them nor a COM
// port is not opened (\\.\ opens disks and volumes too). Linux opens only
// a serial device or a pseudo-terminal, after its lock file and the
// processes that hold it open have been looked for.
PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &ports);

#ifndef _WIN32
// The same, with the devices, processes and lock files of `paths`.
PortProbe ProbePort(const std::string &port, const std::vector<SerialPort> &ports, const SystemPaths &paths);
#endif

// "free", "absent", "inUse", "noPermission", "unknown": the JSON's words.
const char *PortStateName(PortProbe::State state);

// The finding in Korean with what to do next; `ports` are the machine's.
std::string PortProbeText(const PortProbe &probe, const std::vector<SerialPort> &ports);

} // namespace doctor
