// The order in which ports are listed: as a person counts them, COM2 before
// COM10, ttyS9 before ttyS10.
#pragma once

#include <string>

namespace doctor {

// Compares runs of digits by their value and everything else byte by byte,
// letters without regard to case.
bool NaturalLess(const std::string &a, const std::string &b);

} // namespace doctor
