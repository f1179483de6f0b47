// FMain in Windows' own controls: it makes the controls that the window
// description (FormDescription.h) lists, forwards their events to the
// window's behaviour (MainForm.h) and shows what that asks it to.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

inline constexpr wchar_t kFormClass[] = L"TFMain";

// Registers the window classes, makes FMain and shows it; its first
// activation (or, when nothing activates it, the start-up itself)
// initialises the pad once the window has been painted. Null when the
// window, a control or a font cannot be made, before any library call;
// failure then says so in the operator's words.
HWND ShowFMain(HINSTANCE instance, int showCommand, std::string &failure);
HWND ShowFMain(HINSTANCE instance, int showCommand);

// The dialog manager's keys for the form: Tab and Shift+Tab through the
// controls, Enter on the focused button (once, however long it is held).
// True when the message was handled and must not be dispatched.
bool TranslateFormMessage(HWND form, MSG &message);

// Runs the program: FMain and its message loop until it is closed. When
// FMain cannot be made, the error box says so and the result is 1. A close
// asked while a handler runs (its close box, another program, the session's
// end, a console's Ctrl+Break) is carried out once the handler has returned.
int RunFMain(HINSTANCE instance, int showCommand);

} // namespace win32
