// Looks at a running SignPadTest from outside, as a screen reader or a
// test robot would: prints each control of its window as
//   NAME CLASS LEFT TOP WIDTH HEIGHT TEXT
// (the name from its control ID, the place in its parent's client area,
// the text in UTF-8, line breaks as '|'), then "focus NAME" for the control
// with the focus, and for a message box open over it
//   box CAPTION|icon or noicon|TEXT
// It also acts on the window as other programs do:
//   close       posts WM_CLOSE, as Task Manager's "End task" does
//   endsession  sends WM_QUERYENDSESSION, as Windows' shut-down does, and
//               prints "endsession refused" or "endsession granted", then
//               sends WM_ENDSESSION with that outcome, as the system does
//   rect        prints "rect LEFT TOP RIGHT BOTTOM work LEFT TOP RIGHT BOTTOM":
//               the outer window and the work area of its monitor
//   labels      prints "label NAME TEXT" for each edit and combo box: the
//               text of the static control just before it in the z-order
//               (one that answers WM_GETDLGCODE with DLGC_STATIC), by which
//               Windows' accessibility layer names it; "-" for none
//   field       prints "field WIDTH": the width of the port box's own edit
//               field, where the port shows
// usage: window_probe [focus|box|close|endsession|rect|labels]
#include "FormDescription.h"
#include "WideText.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string NameOf(HWND window) {
    const int id = GetDlgCtrlID(window);
    for (const ui::ControlEntry &entry : ui::FormControls())
        if (static_cast<int>(entry.id) == id) return entry.name;
    return "#" + std::to_string(id);
}

// The text of a control of another process: WM_GETTEXT crosses processes,
// GetWindowText does not.
std::string TextOf(HWND window) {
    wchar_t text[1024] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    std::string utf8 = signpad::Narrow(CP_UTF8, text);
    for (char &c : utf8)
        if (c == '\r' || c == '\n') c = '|';
    return utf8;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The combo box's own edit field stands for the combo box.
bool InComboBox(HWND window) {
    return ClassOf(GetParent(window)) == L"ComboBox";
}

BOOL CALLBACK PrintControl(HWND window, LPARAM) {
    if (InComboBox(window)) return TRUE;
    const std::wstring className = ClassOf(window);
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    std::printf("%s %s %ld %ld %ld %ld %s\n", NameOf(window).c_str(), signpad::Narrow(CP_UTF8, className).c_str(),
                r.left, r.top, r.right - r.left, r.bottom - r.top, TextOf(window).c_str());
    return TRUE;
}

BOOL CALLBACK PrintLabel(HWND window, LPARAM) {
    const std::wstring className = ClassOf(window);
    if (InComboBox(window) || (className != L"Edit" && className != L"ComboBox")) return TRUE;
    if (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE && className == L"Edit") return TRUE;
    std::string label = "-";
    HWND before = GetWindow(window, GW_HWNDPREV);
    DWORD_PTR code = 0;
    if (before != nullptr &&
        SendMessageTimeoutW(before, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 2000, &code) && (code & DLGC_STATIC))
        label = TextOf(before);
    std::printf("label %s %s\n", NameOf(window).c_str(), label.c_str());
    return TRUE;
}

BOOL CALLBACK PrintField(HWND window, LPARAM) {
    if (!InComboBox(window)) return TRUE;
    RECT r;
    GetWindowRect(window, &r);
    std::printf("field %ld\n", r.right - r.left);
    return TRUE;
}

} // namespace

struct Box {
    HWND window = nullptr;
    bool icon = false;
    std::string text;
};

BOOL CALLBACK FindBox(HWND window, LPARAM out) {
    if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    reinterpret_cast<Box *>(out)->window = window;
    return FALSE;
}

BOOL CALLBACK ReadBox(HWND child, LPARAM out) {
    Box &box = *reinterpret_cast<Box *>(out);
    if (ClassOf(child) != L"Static" || !IsWindowVisible(child)) return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        box.icon = box.icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
    else if (box.text.empty())
        box.text = TextOf(child);
    return TRUE;
}

int main(int argc, char **argv) {
    HWND form = FindWindowW(L"TFMain", nullptr);
    if (form == nullptr) {
        std::fprintf(stderr, "window_probe: no SignPadTest window\n");
        return 1;
    }
    const std::string only = argc > 1 ? argv[1] : "";
    const DWORD thread = GetWindowThreadProcessId(form, nullptr);
    if (only == "close") return PostMessageW(form, WM_CLOSE, 0, 0) ? 0 : 1;
    if (only == "endsession") {
        DWORD_PTR granted = 0;
        if (!SendMessageTimeoutW(form, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &granted)) return 1;
        std::printf("endsession %s\n", granted ? "granted" : "refused");
        std::fflush(stdout);
        // The system's answer to every window it asked: the end, or that it is off.
        SendMessageTimeoutW(form, WM_ENDSESSION, granted ? TRUE : FALSE, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
        return 0;
    }
    if (only == "rect") {
        RECT r;
        GetWindowRect(form, &r);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT &w = monitor.rcWork;
        std::printf("rect %ld %ld %ld %ld work %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom, w.left, w.top,
                    w.right, w.bottom);
        return 0;
    }
    if (only == "field") {
        EnumChildWindows(form, PrintField, 0);
        return 0;
    }
    if (only == "labels") {
        EnumChildWindows(form, PrintLabel, 0);
        return 0;
    }
    if (only == "box") {
        Box box;
        EnumThreadWindows(thread, FindBox, reinterpret_cast<LPARAM>(&box));
        if (box.window == nullptr) return 1;
        EnumChildWindows(box.window, ReadBox, reinterpret_cast<LPARAM>(&box));
        std::printf("box %s|%s|%s\n", TextOf(box.window).c_str(), box.icon ? "icon" : "noicon", box.text.c_str());
        return 0;
    }
    if (only.empty()) EnumChildWindows(form, PrintControl, 0);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    HWND focus = info.hwndFocus;
    if (focus != nullptr && InComboBox(focus)) focus = GetParent(focus);
    std::printf("focus %s\n", focus != nullptr ? NameOf(focus).c_str() : "none");
    return 0;
}
