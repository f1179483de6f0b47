// The folders Windows searches for a DLL a program imports at its start,
// in its order, from the facts that decide it. Windows prints no account of
// its search, so this is the one place the order is written out; the doctor
// shows it and the installer checks against it.
#pragma once

#include <string>
#include <vector>

namespace doctor {

struct WindowsSearchInputs {
    std::string programFolder;  // folder of the program's .exe
    std::string systemFolder;   // what the program's bitness sees as system32 (System32, or SysWOW64 for a 32-bit program on 64-bit Windows)
    std::string system16Folder; // <windows>\System
    std::string windowsFolder;
    std::string currentFolder;
    bool safeDllSearchMode = true;
    std::vector<std::string> path; // PATH's entries as written
};

struct WindowsSearchStep {
    std::string place; // the Korean label the doctor shows
    std::string dir;
};

// The standard search order for load-time imports: the program's folder,
// the system folder, the 16-bit system folder, the Windows folder, the
// current folder (with SafeDllSearchMode 0: right after the program's
// folder), then PATH. A folder met again is searched once, where it first
// comes; folders compare case aside, '/' as '\', without trailing
// separators. For a 32-bit program on 64-bit Windows a PATH entry in
// <windows>\System32 is the SysWOW64 folder the program really opens.
// Empty folders are left out.
std::vector<WindowsSearchStep> WindowsSearchOrder(const WindowsSearchInputs &inputs);

// File system redirection, the one place it is written: a path in or under
// `from` as the same path under `to` (folders compared as the order compares
// them); any other path unchanged. A 32-bit program on 64-bit Windows that
// names <windows>\System32 opens SysWOW64 (from System32 to SysWOW64), and
// reaches the real System32 as <windows>\Sysnative (from System32 to Sysnative).
std::string Redirected(const std::string &path, const std::string &from, const std::string &to);

// Two names of one folder, as the order compares folders.
bool SameFolder(const std::string &a, const std::string &b);

} // namespace doctor
