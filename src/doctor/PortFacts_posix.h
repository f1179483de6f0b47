// What Linux tells of a port before it is opened: the device's kind, the
// processes that hold it open, and the UUCP lock file programs leave for it.
#pragma once

#include "SystemPaths.h"

#include <string>
#include <sys/types.h>

namespace doctor {

// A character device's kind: the tty driver /proc/tty/drivers gives for its
// number, else its sysfs class.
struct DeviceKind {
    enum Kind { Serial, PseudoTerminal, Terminal, Other };
    Kind kind = Other;
    std::string name; // the driver's type ("serial", "system:/dev/tty") or the class ("mem"); empty when unknown
};
DeviceKind KindOf(dev_t device, const SystemPaths &paths);

// The processes other than `self` with `device` (a resolved path) open:
// "프로세스 812 (minicom)", at most four named, comma-separated.
std::string Holders(const std::string &device, const SystemPaths &paths, pid_t self);

// The process a lock file's bytes name, 0 for none: ten ASCII digits and a
// newline as HDB UUCP writes them (any text of digits, spaces and newlines),
// else a binary int of 4 bytes as Kermit and older programs write it.
long LockPid(const std::string &bytes);

// The lock file for `device` (a resolved path): its path below /dev with
// '/' as '_' ("LCK..ttyS0", "LCK..pts_3"), in the lock folder.
std::string LockFile(const std::string &device, const SystemPaths &paths);

// Whether process `pid` lives: the process folder has it, or the kernel
// says so (a process folder may hide other users' processes).
bool Alive(long pid, const SystemPaths &paths);

// "프로세스 812 (minicom)", the name as the process folder has it, escaped.
std::string ProcessText(long pid, const SystemPaths &paths);

} // namespace doctor
