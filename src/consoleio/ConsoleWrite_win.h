// Text written to a console window in pieces, as WriteConsoleW takes it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// Characters per write: older consoles (Windows 7's) refuse a very large
// write as a whole.
inline constexpr std::size_t kConsolePiece = 8192;

// WriteConsoleW's own signature, so that a test can stand in for it.
using ConsoleWriter = BOOL(WINAPI *)(HANDLE, const VOID *, DWORD, LPDWORD, LPVOID);

// Writes all of `wide` to the console `handle` through `write`, in pieces
// of at most kConsolePiece UTF-16 units that never split a surrogate pair
// (one character), each piece going on from where the last write stopped.
// False when a write fails or writes nothing.
bool WriteConsolePieces(HANDLE handle, const std::wstring &wide, ConsoleWriter write = WriteConsoleW);
