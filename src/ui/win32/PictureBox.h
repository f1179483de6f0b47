// Img_Sign: the picture that the bitmap check decoded, centred at its own
// size and clipped by the pane, over the form's colour.
#pragma once

#include "BitmapCheck.h"
#include "FormDescription.h"

#include <windows.h>

namespace win32 {

inline constexpr wchar_t kPictureClass[] = L"TImage";

void RegisterPictureClass(HINSTANCE instance);

HWND CreatePictureBox(HWND parent, int id, const ui::Rect &place, HINSTANCE instance);

// Replaces the picture shown, which the box takes over.
void SetPicture(HWND box, bitmap::BitmapImage picture);

} // namespace win32
