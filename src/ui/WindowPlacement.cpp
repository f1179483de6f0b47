#include "WindowPlacement.h"

#include <algorithm>

namespace ui {

namespace {

// One axis: the designed start when the length fits from there, else as far
// towards the start of the area as needed, never before it.
int Fit(int designed, int length, int areaStart, int areaLength) {
    const int areaEnd = areaStart + areaLength;
    int start = std::min(designed, areaEnd - length);
    return std::max(start, areaStart);
}

} // namespace

int FittingDpi(int dpi, Size frame, const Rect &work) {
    auto fits = [&](int d) {
        return Scaled(kFormClient.width, d) + frame.width <= work.width &&
               Scaled(kFormClient.height, d) + frame.height <= work.height;
    };
    int d = dpi;
    while (d > kSmallestDpi && !fits(d)) --d;
    return std::min(dpi, std::max(d, std::min(dpi, kSmallestDpi)));
}

Rect PlaceOnScreen(Size outer, const Rect &work, int dpi) {
    // The designed place is in screen pixels, as the form's left and top
    // are; the work area is that of the monitor the place lies on.
    const int left = Scaled(kFormLeft, dpi);
    const int top = Scaled(kFormTop, dpi);
    return {Fit(left, outer.width, work.left, work.width), Fit(top, outer.height, work.top, work.height), outer.width,
            outer.height};
}

} // namespace ui
