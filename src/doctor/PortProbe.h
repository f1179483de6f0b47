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
    // A lock file whose process is gone (Linux): the file, and the process
    // it named (0 for none).
    struct StaleLock {
        std::string file;
        long pid = 0;
    };
    std::vector<StaleLock> staleLocks;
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

// The findings of stage 6 from a probe: what was found on the way (a stale
// lock), then what opening found. `chosen` holds the port as asked and the
// names it goes by; `ports` are the machine's.
std::vector<Finding> PortNotes(const PortProbe &probe, const Facts &chosen);
Finding PortFinding(const PortProbe &probe, const Facts &chosen, const std::vector<SerialPort> &ports);

} // namespace doctor
