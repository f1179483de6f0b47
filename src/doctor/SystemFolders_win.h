// Windows' own folders and search settings as this process sees them, for
// the doctor's search and its advice and for the installer's probe. Empty
// where the system has none (no SysWOW64 on 32-bit Windows).
#pragma once

#include "WindowsSearchOrder.h"

#include <string>

namespace doctor {

std::wstring WindowsFolder();
std::wstring SystemFolder(); // "system32", which a 32-bit program on 64-bit Windows finds redirected to SysWOW64
std::wstring Wow64Folder();

// A 32-bit program on 64-bit Windows.
bool RunsUnderWow64();

// The inputs of WindowsSearchOrder for a program in programFolder (UTF-8)
// whose system folder is systemFolder, started in currentFolder: the rest
// (the Windows folders, SafeDllSearchMode, PATH) as this system has them.
WindowsSearchInputs SearchInputsFor(const std::string &programFolder, const std::string &systemFolder,
                                    const std::string &currentFolder);

} // namespace doctor
