// What a port text names, by the one rule each system has. The programs
// hand the library the text as typed ("" as "1"); stage 6 opens the device
// that text stands for, and stage 7 initialises with the same text.
#pragma once

#include <string>
#include <vector>

namespace doctor {

enum class PortSystem { Windows, Linux };

struct PortName {
    std::string sent;               // the text the library is given: "" becomes "1"
    std::vector<std::string> names; // what the text stands for: {"COM3"}, {"3", "ttyS2"}, {"ttyUSB0"}
    std::string device;             // what stage 6 opens: "\\.\COM3", "/dev/ttyS2"; empty for no port
};

// A text of digits only is a COM port by its value: "3" and "003" are COM3,
// "1000" is COM1000, "0" and a number of more than nine digits are no port
// (COM ports count from 1). Windows: COMn, opened as \\.\COMn; any other
// text is a device's name, matched without regard to case ("com12" is
// COM12). Linux: COMn is /dev/ttyS(n-1); "/dev/..." and any other absolute
// path are the device itself, any other text a device under /dev.
PortName NamePort(const std::string &port, PortSystem system);

// The system the doctor runs on.
PortSystem ThisSystem();

} // namespace doctor
