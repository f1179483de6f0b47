/*
 * Asks Windows for the current ANSI code page on each call.
 */
#include "AnsiCodePage.h"

#include <windows.h>

namespace doctor {

std::optional<unsigned> AnsiCodePage() {
    return GetACP();
}

} // namespace doctor
