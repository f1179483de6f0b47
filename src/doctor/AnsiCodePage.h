// The system's ANSI code page: the vendor's library takes the signature
// directory in it and names its bitmap in it.
#pragma once

#include <optional>

namespace doctor {

// Windows: GetACP(). Elsewhere none: paths go to the library as the file
// system's own bytes.
std::optional<unsigned> AnsiCodePage();

} // namespace doctor
