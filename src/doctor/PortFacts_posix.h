// What Linux tells of a port before it is opened: the device's kind, the
// processes that hold it open, and the UUCP lock file programs leave for it.
#pragma once

#include "SystemPaths.h"

#include <optional>
#include <string>
#include <vector>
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

// A process with the port open, by its number and its name as the process
// folder has it (raw bytes; the report escapes them).
struct Holder {
    long pid = 0;
    std::string name;
};

// The processes other than `self` with `device` (a resolved path) open, in
// order of their numbers, and those whose open files this user may not
// see (kernel threads, which hold no port, left out).
struct HolderScan {
    std::vector<Holder> holders;
    std::vector<long> unchecked;
};
HolderScan FindHolders(const std::string &device, const SystemPaths &paths, pid_t self);

// The process a lock file's bytes name, as the programs that write locks
// read them: an ASCII number after any blanks, ended by a blank, a line
// break or the end ("%10d\n" as HDB UUCP writes it, minicom's "%10ld
// minicom root\n", "PID\r\n"), else exactly four bytes as a binary int as
// Kermit and older programs write it. nullopt when the bytes name no
// process for certain (empty, garbage, zero, a binary int with more after it).
std::optional<long> LockPid(const std::string &bytes);

// The lock file for `device` (a resolved path): its path below /dev with
// '/' as '_' ("LCK..ttyS0", "LCK..pts_3"), in the lock folder.
std::string LockFile(const std::string &device, const SystemPaths &paths);

// Whether process `pid` lives: the process folder has it, or the kernel
// says so (a process folder may hide other users' processes).
bool Alive(long pid, const SystemPaths &paths);

// The name of process `pid` as the process folder has it; empty when unknown.
std::string ProcessName(long pid, const SystemPaths &paths);

} // namespace doctor
