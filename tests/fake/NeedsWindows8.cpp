// A DLL that Windows 7 SP1 cannot load: it imports WaitOnAddress from the
// API set api-ms-win-core-synch-l1-2-0 (Windows 8), which the headers
// declare without a version guard, and GetDpiForWindow (Windows 10) from
// user32, declared here because the headers hide it below Windows 10.
#include <windows.h>

extern "C" __declspec(dllimport) UINT WINAPI GetDpiForWindow(HWND);

extern "C" __declspec(dllexport) int NeedsWindows8(HWND window) {
    LONG value = 0;
    LONG unexpected = 1;
    WaitOnAddress(&value, &unexpected, sizeof value, 0);
    return static_cast<int>(GetDpiForWindow(window));
}
