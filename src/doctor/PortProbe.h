// Opening the chosen serial port and closing it again, with nothing sent:
// whether the pad's port is there, free, held by another program, or closed
// to this user. The open never waits.
#pragma once

#include "Diagnosis.h"
#include "SystemPaths.h"

#include <optional>
#include <string>
#include <vector>

namespace doctor {

struct PortProbe {
    // Unconfirmed: opened, and nothing seen holds it, but not everything
    // could be seen (processes this user may not look into, a lock file
    // that names no process for certain).
    enum class State { Free, Absent, InUse, NoPermission, Unknown, Unconfirmed };
    State state = State::Unknown;
    std::string device; // what was opened: "\\.\COM3", "/dev/ttyS2"
    Facts facts = Facts::object(); // what was found: "how", "holders", "lockFile", "error", "group" ...
    // A lock file met on the way whose process is not there: gone (pid),
    // or none named for certain (nullopt, with its first bytes in hex).
    struct LockNote {
        std::string file;
        std::optional<long> pid;
        std::string bytes;
    };
    std::vector<LockNote> locks;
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

// "free", "absent", "inUse", "noPermission", "unknown", "unconfirmed": the JSON's words.
const char *PortStateName(PortProbe::State state);

// The findings of stage 6 from a probe: what was found on the way (a stale
// lock), then what opening found. `chosen` holds the port as asked and the
// names it goes by; `ports` are the machine's.
std::vector<Finding> PortNotes(const PortProbe &probe, const Facts &chosen);
Finding PortFinding(const PortProbe &probe, const Facts &chosen, const std::vector<SerialPort> &ports);

} // namespace doctor
