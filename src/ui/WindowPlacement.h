// Where the main window opens: at its designed place (scaled with the dpi)
// when the whole outer window fits the work area of the monitor it opens
// on, else moved inside that work area. A window larger than the work area
// keeps its top-left corner, with the caption and the close box, inside it.
#pragma once

#include "FormDescription.h"

namespace ui {

// The smallest dpi the form is laid out at: its font 8 pixels high, still
// legible. Below it the window keeps its top-left corner in the work area.
inline constexpr int kSmallestDpi = 72;

// The dpi the form is laid out at (places, sizes and fonts scaled from 96
// dpi to it): the system's, dpi, when the design scaled to it fits the work
// area, else the largest below it at which the whole outer window does, so
// that on a small screen at a raised dpi the window is scaled down to fit,
// every control whole, rather than cut. frame: what the outer window adds
// to the client area (caption and borders), in pixels at dpi; work: the work
// area, in the same pixels.
int FittingDpi(int dpi, Size frame, const Rect &work);

// outer: the outer window's size in pixels (already at the dpi); work: the
// work area, in screen pixels, of the monitor the designed place lies on
// (MonitorFromRect / QScreen at that point). Returns the outer rectangle.
Rect PlaceOnScreen(Size outer, const Rect &work, int dpi);

} // namespace ui
