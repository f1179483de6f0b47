// SignPadTest: the sign pad test program's entry.
#include "UMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    TFMain FMain;
    FMain.show();
    // Without a window manager (a kiosk till, a bare X server) nothing
    // activates a new window, and the pad would not be initialised at start.
    FMain.activateWindow();
    return application.exec();
}
