// The program's message boxes: the system's own (MessageBoxW).
#pragma once

#include <string>
#include <windows.h>

namespace win32 {

// The caption of every box: the executable's file name without extension.
std::wstring ProgramTitle();

// A modal box without an icon, OK only; returns when it is closed.
void ShowMessageBox(HWND owner, const std::string &utf8Text);

// What the toolkit could not do: the same box with the error icon.
void ReportError(HWND owner, const std::string &utf8Text);

} // namespace win32
