// What a port text names on each system, and that the text stage 6 reads
// is the one the initialisation record carries.
#include "PortName.h"
#include "PosRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using doctor::PortSystem;

struct NameCase {
    const char *text;
    PortSystem system;
    const char *sent;
    std::vector<std::string> names;
    const char *device;
};

class PortNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PortNameTest, NamesTheDevice) {
    const NameCase &c = GetParam();
    const doctor::PortName name = doctor::NamePort(c.text, c.system);
    EXPECT_EQ(name.sent, c.sent);
    EXPECT_EQ(name.names, c.names);
    EXPECT_EQ(name.device, c.device);
    // The programs hand the library the same text: it ends the record's
    // last field, before the fixed "057600", "0", "000000".
    const signpad::PosRecord record = signpad::BuildInitRecord(c.text);
    ASSERT_TRUE(record) << c.text;
    const std::string tail = std::string("\x1C") + c.sent + "0576000000000\xFF";
    EXPECT_EQ(record.bytes.substr(record.bytes.size() - tail.size()), tail);
}

const PortSystem W = PortSystem::Windows, L = PortSystem::Linux;

INSTANTIATE_TEST_SUITE_P(
    Texts, PortNameTest,
    testing::Values(NameCase{"", W, "1", {"COM1"}, "\\\\.\\COM1"}, NameCase{"", L, "1", {"1", "ttyS0"}, "/dev/ttyS0"},
                    NameCase{"3", W, "3", {"COM3"}, "\\\\.\\COM3"}, NameCase{"3", L, "3", {"3", "ttyS2"}, "/dev/ttyS2"},
                    // COM ports count from 1: "0" is none.
                    NameCase{"0", W, "0", {"0"}, ""}, NameCase{"0", L, "0", {"0"}, ""},
                    NameCase{"000", L, "000", {"000"}, ""},
                    // A number by its value.
                    NameCase{"007", W, "007", {"COM7"}, "\\\\.\\COM7"},
                    NameCase{"007", L, "007", {"007", "ttyS6"}, "/dev/ttyS6"},
                    NameCase{"1000", W, "1000", {"COM1000"}, "\\\\.\\COM1000"},
                    NameCase{"1000", L, "1000", {"1000", "ttyS999"}, "/dev/ttyS999"},
                    NameCase{"0000000012", W, "0000000012", {"COM12"}, "\\\\.\\COM12"},
                    NameCase{"1234567890", W, "1234567890", {"1234567890"}, ""},
                    // Names.
                    NameCase{"com12", W, "com12", {"COM12"}, "\\\\.\\COM12"},
                    NameCase{"ttyUSB0", L, "ttyUSB0", {"ttyUSB0"}, "/dev/ttyUSB0"},
                    NameCase{"/dev/serial/by-id/usb-FTDI_Pad-if00", L, "/dev/serial/by-id/usb-FTDI_Pad-if00",
                             {"serial/by-id/usb-FTDI_Pad-if00"}, "/dev/serial/by-id/usb-FTDI_Pad-if00"},
                    NameCase{"/tmp/pad", L, "/tmp/pad", {"/tmp/pad"}, "/tmp/pad"},
                    NameCase{" 3", L, " 3", {" 3"}, "/dev/ 3"}));

} // namespace
