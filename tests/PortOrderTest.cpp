#include "PortOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(PortOrder, NumbersCountAsNumbers) {
    std::vector<std::string> ports{"COM10", "ttyUSB0", "COM2", "com3", "ttyS10", "COM1", "ttyS9", "COM02", "COM", "ttyACM0"};
    std::sort(ports.begin(), ports.end(), doctor::NaturalLess);
    EXPECT_EQ(ports, (std::vector<std::string>{"COM", "COM1", "COM2", "COM02", "com3", "COM10", "ttyACM0", "ttyS9",
                                               "ttyS10", "ttyUSB0"}));
}

TEST(PortOrder, IsAStrictOrder) {
    // Irreflexive and asymmetric, also where only case or leading zeros differ.
    const std::vector<std::string> names{"COM3", "com3", "COM03", "COM3a", "COM", "", "99999999999999999999", "1"};
    for (const std::string &a : names) {
        EXPECT_FALSE(doctor::NaturalLess(a, a)) << a;
        for (const std::string &b : names)
            if (a != b) {
                EXPECT_NE(doctor::NaturalLess(a, b), doctor::NaturalLess(b, a)) << a << " " << b;
            }
    }
}

} // namespace
