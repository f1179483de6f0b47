// Windows' own folders and search settings as this process sees them, for
// the doctor's search and its advice and for the installer's probe. Empty
// where the system has none (no SysWOW64 on 32-bit Windows).
#pragma once

#include "WindowsLoaderRules.h"
#include "WindowsSearchOrder.h"

#include <string>

namespace doctor {

std::wstring WindowsFolder();
std::wstring SystemFolder(); // "system32", which a 32-bit program on 64-bit Windows finds redirected to SysWOW64
std::wstring Wow64Folder();

// A 32-bit program on 64-bit Windows.
bool RunsUnderWow64();

// A path (UTF-8) as a 32-bit program on 64-bit Windows means it: in or
// under system32 it is SysWOW64. Unchanged for any other program.
std::string AsSearchedByThisProgram(const std::string &path);

// A path (UTF-8) in or under <windows>\System32 as this process opens the
// 64-bit programs' System32: through Sysnative for a 32-bit program on
// 64-bit Windows. Unchanged for any other path or program.
std::string OpenedAsNative(const std::string &path);

// What lies at a path (UTF-8) as the loader would meet it: nothing, a
// folder, a file it cannot open (held without sharing, or no permission),
// or the file's bytes up to kMetFileLimit.
MetFile MeetFile(const std::string &path);

// Whether SafeDllSearchMode, as the registry holds it, puts the current
// folder after the system folders: absent, of another type, or any value
// but 0 does; only 0 puts it first.
bool SafeSearchFromRegistry(bool present, bool dword, unsigned long value);

// The inputs of WindowsSearchOrder for a program in programFolder (UTF-8)
// whose system folder is systemFolder, started in currentFolder: the rest
// (the Windows folders, SafeDllSearchMode, PATH) as this system has them.
WindowsSearchInputs SearchInputsFor(const std::string &programFolder, const std::string &systemFolder,
                                    const std::string &currentFolder);

} // namespace doctor
