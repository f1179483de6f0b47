#include "Panels.h"

namespace win32 {
namespace {

// Extra window bytes: the kind, then the font.
constexpr int kKindSlot = 0;
constexpr int kFontSlot = sizeof(LONG_PTR);

ui::ControlKind Kind(HWND panel) {
    return static_cast<ui::ControlKind>(GetWindowLongPtrW(panel, kKindSlot));
}

void Paint(HWND panel) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(panel, &paint);
    RECT r;
    GetClientRect(panel, &r);
    const ui::ControlKind kind = Kind(panel);
    const bool label = kind == ui::ControlKind::LabelPanel;
    FillRect(dc, &r, GetSysColorBrush(label ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    if (label) {
        // A single border in the window frame's colour, dark on every theme.
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    } else {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    wchar_t caption[64];
    const int length = GetWindowTextW(panel, caption, 64);
    if (length > 0) {
        const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrW(panel, kFontSlot)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(label ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        DrawTextW(dc, caption, length, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, font);
    }
    EndPaint(panel, &paint);
}

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(panel);
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills it all
    case WM_SETFONT:
        SetWindowLongPtrW(panel, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam)) InvalidateRect(panel, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(panel, kFontSlot);
    // A panel used as a label is a static control to the dialog manager and
    // to the accessibility layer, which name the input after it by it.
    case WM_GETDLGCODE:
        return Kind(panel) == ui::ControlKind::LabelPanel ? DLGC_STATIC : 0;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcW(panel, message, wParam, lParam);
        InvalidateRect(panel, nullptr, TRUE);
        return result;
    }
    // The controls' notifications are the form's, as on a form where
    // panels are only containers.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return SendMessageW(GetParent(panel), message, wParam, lParam);
    // A multi-line edit closes its parent on Escape when a dialog manager
    // drives it; a panel is never closed.
    case WM_CLOSE:
        return 0;
    default:
        return DefWindowProcW(panel, message, wParam, lParam);
    }
}

} // namespace

void RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXW panelClass = {};
    panelClass.cbSize = sizeof panelClass;
    panelClass.style = CS_HREDRAW | CS_VREDRAW; // the edge and the centred caption move with the size
    panelClass.lpfnWndProc = PanelProc;
    panelClass.cbWndExtra = 2 * sizeof(LONG_PTR);
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = kPanelClass;
    RegisterClassExW(&panelClass);
}

HWND CreatePanel(HWND parent, ui::ControlKind kind, int id, const wchar_t *caption, const ui::Rect &place,
                 HINSTANCE instance) {
    // WS_EX_CONTROLPARENT: the dialog manager's Tab walks into its controls.
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, caption,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, place.left, place.top,
                                 place.width, place.height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (panel != nullptr) SetWindowLongPtrW(panel, kKindSlot, static_cast<LONG_PTR>(kind));
    return panel;
}

} // namespace win32
