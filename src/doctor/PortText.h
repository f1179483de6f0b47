// Texts the ports' findings are worded from, apart from the finding itself.
#pragma once

#include <string>

namespace doctor {

// Bytes another party chose (a USB product's name, a process's name), fit
// for a terminal: valid UTF-8 stays, control characters (C0, DEL, C1) and
// bytes that are not UTF-8 become \xNN, so that no escape sequence reaches
// the screen.
std::string Shown(const std::string &bytes);

// Why a text of digits names no port: "0", or too long a number.
std::string NoComNumberText(const std::string &digits);

// What a user can do about a device they may not open, from its group and
// mode bits. Joining the group is advised only where the group may read and
// write and is not root's.
struct DeviceAccess {
    std::string device;     // "/dev/ttyUSB0"
    std::string group;      // "dialout"
    unsigned gid = 0;
    unsigned mode = 0;      // st_mode's permission bits
    std::string user;       // the user who asked
    bool inSession = false; // the group is among this login's groups
    bool inDatabase = false; // the group database has the user in it
};
std::string NoPermissionAdvice(const DeviceAccess &access);

} // namespace doctor
