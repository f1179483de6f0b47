/*
 * Reports no ANSI code page, as POSIX systems have none.
 */
#include "AnsiCodePage.h"

namespace doctor {

std::optional<unsigned> AnsiCodePage() {
    return std::nullopt;
}

} // namespace doctor
