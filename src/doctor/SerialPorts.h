// The serial ports this machine has, by the system's own list, each with
// the device behind it. Listing opens nothing.
#pragma once

#include "Diagnosis.h"
#include "SystemPaths.h"

#include <string>
#include <vector>

namespace doctor {

// In natural order (COM2 before COM10). Windows: the ports of
// HARDWARE\DEVICEMAP\SERIALCOMM, each with its friendly name from the Ports
// device class ("USB-SERIAL CH340 (COM7)"), else the kernel's device name
// ("\Device\Silabser0"). Linux: ttyS* with a UART behind them, ttyUSB* and
// ttyACM*, with the USB product's name where sysfs has one, else the driver's.
// Names and devices are shown escaped (Shown).
std::vector<SerialPort> SerialPorts();

#ifndef _WIN32
// The same, from the sysfs of `paths`.
std::vector<SerialPort> SerialPorts(const SystemPaths &paths);
#endif

// The names a port text stands for here, by NamePort: "3" is COM3, which
// Linux calls ttyS2; "" is port "1"; any other text stands for itself.
std::vector<std::string> PortNames(const std::string &port);

} // namespace doctor
