// The yardstick: a bare Qt Widgets window of SignPadTest's size that prints
// the wall-clock time (ns) of its first activation and exits. Activation,
// not the first show event: SignPadTest's start-up call must wait for it,
// and a show event comes before the window is even mapped.
#include "WallClock.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class Window : public QWidget {
protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::WindowActivate) PrintWallClockAndExit();
        return QWidget::event(e);
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    Window window;
    window.resize(645, 247);
    window.show();
    window.activateWindow(); // as SignPadTest does, for a display without a window manager
    return application.exec();
}
