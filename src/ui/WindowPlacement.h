// Where the main window opens: at its designed place (scaled with the dpi)
// when the whole outer window fits the work area of the monitor it opens
// on, else moved inside that work area. A window larger than the work area
// keeps its top-left corner, with the caption and the close box, inside it.
#pragma once

#include "FormDescription.h"

namespace ui {

// outer: the outer window's size in pixels (already at the dpi); work: the
// work area, in screen pixels, of the monitor the designed place lies on
// (MonitorFromRect / QScreen at that point). Returns the outer rectangle.
Rect PlaceOnScreen(Size outer, const Rect &work, int dpi);

} // namespace ui
