// The yardstick on Windows: a bare Win32 window of SignPadTest's size and
// look (the same Common Controls 6 manifest) showing one line of Korean
// text in a system control (a static text, in the system's message font,
// which on a Korean Windows falls back to a Hangul font through font
// linking), that prints the mark (Mark.h) once its first activation is
// done and exits. SignPadTest's start-up call waits for the same moment:
// a message posted at the activation, which arrives after the window took
// the keyboard focus and painted. Taking the focus is part of any window's
// activation, and it is not free: the input method's context is activated
// for the focused window, and with it COM on the thread (on wine, imm32
// loads rpcrt4, combase and ole32 then).
//
// With "--at-activation" it stops inside WM_ACTIVATE instead, before the
// activation has given the focus: the yardstick the bench used at first,
// printed beside the other for comparison.
#include "Mark.h"

#include <windows.h>

#include <cstring>

namespace {

// Posted at the activation, as SignPadTest posts its start-up call.
constexpr UINT kActivated = WM_APP + 1;
bool gMarkInsideActivation = false;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_ACTIVATE && LOWORD(w) != WA_INACTIVE) {
        if (gMarkInsideActivation) PrintMarkAndExit();
        PostMessageW(window, kActivated, 0, 0);
    }
    if (message == kActivated) PrintMarkAndExit();
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    gMarkInsideActivation = std::strstr(commandLine, "--at-activation") != nullptr;
    WNDCLASSW type {};
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = L"BareWindow";
    RegisterClassW(&type);
    // SignPadTest's size and place: a client area of 645 x 247 at 96 dpi,
    // the outer window at 367, 306. The place matters as much as the size:
    // a window under the pointer has its cursor set, which costs wine an X
    // cursor, and one elsewhere does not.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT outer = {0, 0, MulDiv(645, dpi, 96), MulDiv(247, dpi, 96)};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(0, L"BareWindow", L"BareWindow", WS_OVERLAPPEDWINDOW, MulDiv(367, dpi, 96),
                                  MulDiv(306, dpi, 96), outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, instance, nullptr);
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HWND line = CreateWindowExW(0, L"STATIC", L"사인패드 테스트 프로그램", WS_CHILD | WS_VISIBLE, 12, 12, 600, 24,
                                window, nullptr, instance, nullptr);
    SendMessageW(line, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(window, show);
    SetForegroundWindow(window);
    UpdateWindow(window); // as SignPadTest paints before its first message
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
