// Windows' own folders as this process sees them, for the doctor's search
// and its advice. Empty where the system has none (no SysWOW64 on 32-bit
// Windows).
#pragma once

#include <string>

namespace doctor {

std::wstring WindowsFolder();
std::wstring SystemFolder(); // "system32", which a 32-bit program on 64-bit Windows finds redirected to SysWOW64
std::wstring Wow64Folder();

// A 32-bit program on 64-bit Windows.
bool RunsUnderWow64();

} // namespace doctor
