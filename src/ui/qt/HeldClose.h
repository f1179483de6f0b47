// A close that the window system asks of the window while one of its boxes
// is open (the window manager's close box, another program's close, a
// till's shut-down) reaches Qt as an event for a window the box blocks,
// and Qt drops it: the close would be lost. This filter meets it first and
// asks hold() whether the window holds it (a handler still runs); a held
// close is the window's to carry out later, any other goes on to Qt as
// usual. On a window system it does not know it does nothing.
#pragma once

#include <functional>
#include <memory>

class QWidget;

class HeldCloseFilter {
public:
    HeldCloseFilter(QWidget &window, std::function<bool()> hold);
    ~HeldCloseFilter();
    HeldCloseFilter(const HeldCloseFilter &) = delete;
    HeldCloseFilter &operator=(const HeldCloseFilter &) = delete;

private:
    class Native;
    std::unique_ptr<Native> native_;
};
