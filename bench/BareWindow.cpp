// The yardstick: a bare Qt Widgets window that prints the wall-clock time
// (ns) of its first show event and exits.
#include "WallClock.h"

#include <QApplication>
#include <QWidget>

namespace {

class Window : public QWidget {
protected:
    void showEvent(QShowEvent *) override { PrintWallClockAndExit(); }
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    Window window;
    window.resize(645, 247);
    window.show();
    return application.exec();
}
