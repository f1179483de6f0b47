// SignPadTest: the sign pad test program's entry.
#include "FontPreload.h"
#include "UMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    FontPreload fonts;
    QApplication application(argc, argv);
    fonts.wait();
    TFMain FMain;
    FMain.show();
    // Without a window manager (a kiosk till, a bare X server) nothing
    // activates a new window, and the pad would not be initialised at start.
    FMain.activateWindow();
    return application.exec();
}
