// The serial ports this machine has, by the system's own list. No port is
// ever opened here: the pad library owns it.
#pragma once

#include <string>
#include <vector>

namespace doctor {

// Linux: the /sys/class/tty entries backed by a device ("ttyS0",
// "ttyUSB0"); Windows: the values of HARDWARE\DEVICEMAP\SERIALCOMM ("COM3").
std::vector<std::string> SerialPorts();

// The names a port text may stand for here: "3" is COM3, which Linux calls
// ttyS2; any other text stands for itself.
std::vector<std::string> PortNames(const std::string &port);

} // namespace doctor
