// SignPadTest: the sign pad test program's entry on Windows.
#include "MainWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    return win32::RunFMain(instance, showCommand);
}
