// The form's panels, drawn here as the form draws them: a raised edge, a
// bold centred caption, or (used as a label) the highlight colour inside a
// single dark border, the same whether the window is active or not.
// Panels pass their controls' notifications on to the form.
#pragma once

#include "FormDescription.h"

#include <windows.h>

namespace win32 {

inline constexpr wchar_t kPanelClass[] = L"TPanel";

void RegisterPanelClass(HINSTANCE instance);

// A panel of that kind (Panel, CaptionPanel or LabelPanel); its caption is
// its window text, its font the one set with WM_SETFONT.
HWND CreatePanel(HWND parent, ui::ControlKind kind, int id, const wchar_t *caption, const ui::Rect &place,
                 HINSTANCE instance);

} // namespace win32
