/*
 * Turns a port text into the names it goes by and the device to open. NamePort gets the text to
 * use from signpad::SentPort, sees whether it is all digits, and then applies the Windows or the
 * Linux rule. An empty `device` tells the caller that the text names no port.
 */
#include "PortName.h"

#include "PosRecords.h"
#include "SerialPorts.h"

#include <algorithm>

namespace doctor {
namespace {

// The COM number a text of digits stands for; 0 for none.
unsigned long ComNumber(const std::string &text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    // Skips leading zeros before counting digits: "003" leaves "3", and "000" leaves nothing and
    // gives 0. The nine-digit limit keeps stoul in range even where unsigned long has 32 bits.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - first > 9) return 0;
    return first == text.size() ? 0 : std::stoul(text.substr(first));
}

std::string Upper(std::string text) {
    // Changes ASCII letters only, so the result does not depend on the locale.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return text;
}

} // namespace

PortName NamePort(const std::string &port, PortSystem system) {
    PortName name;
    name.sent = signpad::SentPort(port);
    const std::string &text = name.sent;
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const unsigned long number = ComNumber(text);
    if (system == PortSystem::Windows) {
        if (digits) {
            // "003" becomes "COM3"; "0" keeps its text as the name and gets no device.
            name.names.push_back(number > 0 ? "COM" + std::to_string(number) : text);
            if (number > 0) name.device = "\\\\.\\" + name.names.front();
        } else {
            name.names.push_back(Upper(text));
            name.device = "\\\\.\\" + name.names.front();
        }
        return name;
    }
    if (digits) {
        name.names.push_back(text);
        if (number > 0) {
            // ttyS devices count from 0 and COM ports from 1, hence the minus one.
            name.names.push_back("ttyS" + std::to_string(number - 1));
            name.device = "/dev/" + name.names.back();
        }
    } else if (text.rfind("/dev/", 0) == 0) {
        // The name drops "/dev/" while the device keeps the full path.
        name.names.push_back(text.substr(5));
        name.device = text;
    } else if (text[0] == '/') {
        name.names.push_back(text);
        name.device = text;
    } else {
        name.names.push_back(text);
        name.device = "/dev/" + text;
    }
    return name;
}

PortSystem ThisSystem() {
#ifdef _WIN32
    return PortSystem::Windows;
#else
    return PortSystem::Linux;
#endif
}

std::vector<std::string> PortNames(const std::string &port) {
    return NamePort(port, ThisSystem()).names;
}

} // namespace doctor
