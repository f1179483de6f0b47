#include "MainWindow.h"

#include "FormDescription.h"
#include "FormView.h"
#include "LineBreaks.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "Panels.h"
#include "PictureBox.h"
#include "WideText.h"
#include "WindowPlacement.h"

#include <commctrl.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace win32 {
namespace {

using ui::ControlId;
using ui::ControlKind;

// Posted once the window is activated (and at start-up): runs the first
// activation's handler after the activation and the first paint are done.
constexpr UINT kActivated = WM_APP + 1;

std::wstring Wide(const char *utf8) {
    return signpad::WideFromUtf8(utf8);
}

// UTF-16 to UTF-8 through the system's converter.
std::string Utf8(const std::wstring &wide) {
    return signpad::Narrow(CP_UTF8, wide);
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What could not be made, for the start-up's box: the main window, a
// control (by its name) or a font, and the system's error code then.
struct Fault {
    std::string what;
    DWORD error = 0;
};

// The closed box takes its height from its edit field; the list drops below it.
int ComboListHeight(const ui::Rect &place) {
    return place.height * 8;
}

// Sets the combo box's edit field so that the closed box is the place's height.
void FitComboHeight(HWND combo, const ui::Rect &place) {
    RECT shown;
    GetWindowRect(combo, &shown);
    const int field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int frame = (shown.bottom - shown.top) - field;
    if (shown.bottom - shown.top != place.height && place.height > frame)
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), place.height - frame);
}

// The form's window, for a console's Ctrl+Break, which comes on a thread of its own.
std::atomic<HWND> gClosable{nullptr};

class Form final : public ui::FormView {
public:
    explicit Form(HINSTANCE instance) : instance_(instance) {}
    ~Form() override;
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    // False, with fault() saying what, when the window or any of its parts
    // cannot be made; nothing is left of it then and nothing has called the
    // library.
    bool Create(int showCommand);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND window() const { return window_; }
    const Fault &fault() const { return fault_; }

private:
    HWND Control(ControlId id) const { return controls_.at(id); }
    HFONT Font(ui::FontRole role) const { return fonts_[static_cast<int>(role)]; }
    bool MakeFonts();
    bool MakeControls();
    bool Failed(std::string what);
    // The places of the controls for the window's client size now; empty
    // when they were placed for that size already.
    std::vector<ui::Rect> Places();
    void Arrange();
    // The focus came to or left a control: the button Enter presses from
    // it looks like the default one while it has the focus.
    void FocusMoved(const ui::ControlEntry &entry, bool gained);
    // The control with the focus (a combo box for its edit field), or null.
    const ui::ControlEntry *Focused() const;
    // After a handler has returned: a close held meanwhile is carried out.
    void CloseIfHeld();

    // ui::FormView
    std::string ComPortText() override { return Utf8(WindowText(Control(ControlId::Com_ComPort))); }
    std::string SaleAmtText() override { return Utf8(WindowText(Control(ControlId::Edit_SaleAmt))); }
    void SetMemoText(const std::string &text) override {
        // The edit control breaks lines at CR LF only.
        SetWindowTextW(Control(ControlId::Mem_Log), signpad::WideFromUtf8(signpad::WithLineBreaks(text, "\r\n")).c_str());
    }
    void ShowPicture(bitmap::BitmapImage picture) override {
        SetPicture(Control(ControlId::Img_Sign), std::move(picture));
    }
    void ShowMessage(const std::string &text) override { ShowMessageBox(window_, text); }
    void ReportError(const std::string &text) override { win32::ReportError(window_, text); }
    std::string SystemErrorText(int code) override { return signpad::SystemErrorText(static_cast<DWORD>(code)); }
    void SetPointer(ui::Pointer pointer) override {
        pointer_ = pointer;
        SetCursor(LoadCursorW(nullptr, pointer == ui::Pointer::Wait ? IDC_WAIT : IDC_ARROW));
    }

    HINSTANCE instance_;
    HWND window_ = nullptr;
    Fault fault_;
    int dpi_ = 96; // the dpi the form is laid out at: the system's, or less to fit the screen
    SIZE arranged_ = {-1, -1}; // the client size the controls were last placed for
    HFONT fonts_[3] = {};
    std::map<ControlId, HWND> controls_;
    std::unique_ptr<ui::MainForm> form_;
    ui::Pointer pointer_ = ui::Pointer::Usual;
    HWND focus_ = nullptr; // the control that had the focus when the window last lost it
};

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto *form = static_cast<Form *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    // Until CreateWindowExW returns, the form has no controls to handle anything with.
    auto *form = reinterpret_cast<Form *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window() == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window is gone; its object lives on until the message loop has
        // ended, since a handler below on the stack may still be using it.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return form->Handle(message, wParam, lParam);
}

// A console's Ctrl+C, Ctrl+Break or closing asks the window to close, as
// its close box does; the program never ends under a running handler.
BOOL WINAPI ConsoleControl(DWORD event) {
    const HWND window = gClosable.load();
    if (window == nullptr) return FALSE;
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (event == CTRL_CLOSE_EVENT) {
        // The system ends the process when this returns: give the window
        // the few seconds it is allowed to close by itself.
        for (int i = 0; i < 40 && IsWindow(window); ++i) Sleep(100);
    }
    return TRUE;
}

// A multi-line edit takes every key from the dialog manager; this one lets
// Tab move on, as from every other control (Enter still breaks the line).
WNDPROC gEditProc = nullptr;
LRESULT CALLBACK MemoProc(HWND memo, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcW(gEditProc, memo, message, wParam, lParam);
    if (message == WM_GETDLGCODE && lParam != 0) {
        const MSG *key = reinterpret_cast<const MSG *>(lParam);
        if (key->message == WM_KEYDOWN && key->wParam == VK_TAB) result &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    }
    return result;
}

// What is pasted into an input (the amount, the port's field) is taken
// whole, line breaks and all, as the Qt window takes it: the link then
// refuses a control character with its box. The edit control on its own
// would keep the first line only and send that, silently cut.
WNDPROC gInputProc = nullptr;
LRESULT CALLBACK InputProc(HWND input, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PASTE && (GetWindowLongW(input, GWL_STYLE) & ES_READONLY) == 0 && OpenClipboard(input)) {
        std::wstring pasted;
        bool text = false;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
                pasted = chars;
                text = true;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        if (text) SendMessageW(input, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
        return 0;
    }
    return CallWindowProcW(gInputProc, input, message, wParam, lParam);
}

void TakePastesWhole(HWND input) {
    if (input == nullptr) return;
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputProc)));
    if (previous != InputProc) gInputProc = previous;
}

Form::~Form() {
    form_.reset(); // before the fonts its boxes might still show
    for (HFONT &font : fonts_)
        if (font != nullptr) DeleteObject(font);
}

bool Form::Failed(std::string what) {
    fault_ = {std::move(what), GetLastError()};
    return false;
}

bool Form::MakeFonts() {
    // The form's font by name: on a Korean Windows its Hangul comes through
    // the system's font linking.
    struct Look {
        int height;
        int weight;
    };
    const Look looks[] = {{ui::kFormFontHeight, FW_NORMAL}, {ui::kFormFontHeight, FW_BOLD},
                          {ui::kCaptionFontHeight, FW_BOLD}};
    const std::wstring face = Wide(ui::kFormFontName);
    for (int i = 0; i < 3; ++i) {
        fonts_[i] = CreateFontW(-ui::Scaled(looks[i].height, dpi_), 0, 0, 0, looks[i].weight, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, face.c_str());
        if (fonts_[i] == nullptr) return Failed(std::string("font ") + ui::kFormFontName);
    }
    return true;
}

// Every control of the description, in its order: the z-order, which the
// dialog manager's Tab follows. A control missing, or the port box without
// its items or its text, would let the window do something else than it
// shows (an empty port box initialises port "1"): all or nothing.
// Each is made in its place: moving a control after costs a server round
// trip for each, which start-up would pay for all of them.
// The order the controls are made in, which is their z-order: the
// description's, with each input's label panel moved to just before it.
// Windows (its screen readers, through the accessibility layer) names an
// input by the static control just before it in the z-order; the labels
// take no focus, so the Tab order stays the description's.
std::vector<std::size_t> MadeOrder() {
    const auto &entries = ui::FormControls();
    auto labelOf = [&](std::size_t i) -> const ui::ControlEntry * {
        const ui::ControlEntry &label = ui::FormControl(ui::CaptionOf(entries[i].id));
        const bool input = entries[i].kind == ControlKind::Edit || entries[i].kind == ControlKind::ComboBox;
        return input && label.kind == ControlKind::LabelPanel && label.parent == entries[i].parent ? &label : nullptr;
    };
    std::vector<std::size_t> order;
    std::vector<bool> labels(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (const ui::ControlEntry *label = labelOf(i)) labels[label - entries.data()] = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (labels[i]) continue;
        if (const ui::ControlEntry *label = labelOf(i)) order.push_back(static_cast<std::size_t>(label - entries.data()));
        order.push_back(i);
    }
    return order;
}

bool Form::MakeControls() {
    const std::vector<ui::Rect> places = Places();
    const auto &entries = ui::FormControls();
    for (const std::size_t i : MadeOrder()) {
        const ui::ControlEntry &entry = entries[i];
        const ui::Rect &r = places[i];
        HWND parent = entry.parent == ControlId::FMain ? window_ : Control(entry.parent);
        const int id = static_cast<int>(entry.id);
        const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
        const std::wstring text = Wide(entry.text);
        const DWORD child = WS_CHILD | WS_VISIBLE;
        HWND control = nullptr;
        switch (entry.kind) {
        case ControlKind::Panel:
        case ControlKind::CaptionPanel:
        case ControlKind::LabelPanel:
            control = CreatePanel(parent, entry.kind, id, text.c_str(), r, instance_);
            break;
        case ControlKind::Button:
            control = CreateWindowExW(0, WC_BUTTONW, text.c_str(), child | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY,
                                      r.left, r.top, r.width, r.height, parent, menu, instance_, nullptr);
            break;
        case ControlKind::ComboBox:
            // CBS_AUTOHSCROLL: the edit field takes a port of any length, scrolled.
            control = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                      child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, r.left, r.top,
                                      r.width, r.height + ComboListHeight(r), parent, menu, instance_, nullptr);
            break;
        case ControlKind::Edit:
            control = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, text.c_str(), child | WS_TABSTOP | ES_AUTOHSCROLL,
                                      r.left, r.top, r.width, r.height, parent, menu, instance_, nullptr);
            break;
        case ControlKind::Memo:
            // No ES_AUTOHSCROLL: long lines wrap.
            control = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, text.c_str(),
                                      child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                      r.left, r.top, r.width, r.height, parent, menu, instance_, nullptr);
            break;
        case ControlKind::Image:
            control = CreatePictureBox(parent, id, r, instance_);
            break;
        }
        if (control == nullptr) return Failed(entry.name);
        controls_[entry.id] = control;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(entry.font)), FALSE);
        if (entry.kind == ControlKind::ComboBox) {
            for (const char *item : ui::kComPortItems) {
                const LRESULT added = SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
                if (added == CB_ERR || added == CB_ERRSPACE) return Failed(entry.name);
            }
            if (!SetWindowTextW(control, text.c_str()) || WindowText(control) != text) return Failed(entry.name);
            FitComboHeight(control, r); // once its font is set
            COMBOBOXINFO parts = {};
            parts.cbSize = sizeof parts;
            if (GetComboBoxInfo(control, &parts)) TakePastesWhole(parts.hwndItem);
        }
        if (entry.kind == ControlKind::Edit) TakePastesWhole(control);
        if (entry.kind == ControlKind::Memo) {
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0); // as much as the system allows
            gEditProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProc)));
        }
    }
    return true;
}

std::vector<ui::Rect> Form::Places() {
    RECT client;
    GetClientRect(window_, &client);
    // The places follow from the client size alone. The first show sends a
    // WM_SIZE of the size the controls were just made for: moving them all
    // again to where they are would cost a server round trip each.
    if (client.right == arranged_.cx && client.bottom == arranged_.cy) return {};
    arranged_ = {client.right, client.bottom};
    std::vector<ui::Rect> places = ui::Arrange({client.right, client.bottom}, dpi_);
    // The port box's drop-down button is as wide as the system's scroll
    // bars at the system's dpi, whatever the form is laid out at. Where the
    // form is smaller to fit the screen, the box grows by what the button
    // is wider than the design's (17 pixels at 96 dpi), so that its field
    // keeps its designed width and the port stays legible.
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    const int designedButton = ui::Scaled(17, dpi_);
    const auto &entries = ui::FormControls();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == ControlKind::ComboBox && button > designedButton)
            places[i].width += button - designedButton;
    return places;
}

void Form::Arrange() {
    const std::vector<ui::Rect> places = Places();
    if (places.empty()) return;
    const auto &entries = ui::FormControls();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ui::Rect &r = places[i];
        HWND control = Control(entries[i].id);
        const bool combo = entries[i].kind == ControlKind::ComboBox;
        SetWindowPos(control, nullptr, r.left, r.top, r.width, r.height + (combo ? ComboListHeight(r) : 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (combo) FitComboHeight(control, r);
    }
}

void Form::FocusMoved(const ui::ControlEntry &entry, bool gained) {
    if (entry.enter == ControlId::FMain) return;
    SendMessageW(Control(entry.enter), BM_SETSTYLE, gained ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

const ui::ControlEntry *Form::Focused() const {
    HWND focus = GetFocus();
    if (focus == nullptr) return nullptr;
    for (const auto &control : controls_)
        if (focus == control.second) return &ui::FormControl(control.first);
    // The port box's own edit field.
    for (const auto &control : controls_)
        if (ui::FormControl(control.first).kind == ControlKind::ComboBox && GetParent(focus) == control.second)
            return &ui::FormControl(control.first);
    return nullptr;
}

// The work area of the monitor that the window's designed place (scaled
// to the system's dpi) lies on.
ui::Rect WorkArea(int dpi) {
    const POINT designed = {ui::Scaled(ui::kFormLeft, dpi), ui::Scaled(ui::kFormTop, dpi)};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(designed, MONITOR_DEFAULTTONEAREST), &monitor))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    const RECT &work = monitor.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

bool Form::Create(int showCommand) {
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const ui::Rect work = WorkArea(systemDpi);
    // Where the design at the system's dpi is larger than the work area,
    // the whole form (places, sizes, fonts) is laid out smaller to fit.
    dpi_ = ui::FittingDpi(systemDpi, {frame.right - frame.left, frame.bottom - frame.top}, work);
    if (!MakeFonts()) return false;

    RECT outer = {0, 0, ui::Scaled(ui::kFormClient.width, dpi_), ui::Scaled(ui::kFormClient.height, dpi_)};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    const ui::Rect place = ui::PlaceOnScreen({outer.right - outer.left, outer.bottom - outer.top}, work, systemDpi);
    const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, Wide(ui::kFormCaption).c_str(), style,
                                        place.left, place.top, place.width, place.height, nullptr, nullptr,
                                        instance_, this);
    if (window == nullptr) return Failed(ui::kFormName);
    window_ = window;
    if (!MakeControls()) {
        const Fault fault = fault_;
        DestroyWindow(window_); // no form yet: no quit is posted, and the box still shows
        window_ = nullptr;
        controls_.clear();
        fault_ = fault;
        return false;
    }
    focus_ = Control(ui::FirstFocus());
    form_ = std::make_unique<ui::MainForm>(static_cast<ui::FormView &>(*this));
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    // Without a window manager that activates it (a kiosk till, a bare X
    // server) the pad is still initialised at start-up.
    PostMessageW(window_, kActivated, 0, 0);
    return true;
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (controls_.size() == ui::FormControls().size()) Arrange();
        return 0;
    case WM_GETMINMAXINFO: {
        RECT minimum = {0, 0, ui::Scaled(ui::kFormMinimumClient.width, dpi_),
                        ui::Scaled(ui::kFormMinimumClient.height, dpi_)};
        AdjustWindowRectEx(&minimum, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        info->ptMinTrackSize = {minimum.right - minimum.left, minimum.bottom - minimum.top};
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
        } else {
            if (focus_ != nullptr && !HIWORD(wParam)) SetFocus(focus_);
            PostMessageW(window_, kActivated, 0, 0);
        }
        return 0;
    case kActivated:
        if (form_) {
            form_->Activated();
            CloseIfHeld();
        }
        return 0;
    case WM_CLOSE:
        // Asked while a handler runs (a box is open, the library works and
        // lets messages through): held until it has returned.
        if (form_ && !form_->CloseRequested()) return 0;
        DestroyWindow(window_);
        return 0;
    case WM_QUERYENDSESSION:
        // The session may end once no handler runs; meanwhile it is
        // refused, and the window closes when the handler has returned.
        if (form_ && form_->HandlerRunning()) {
            form_->CloseRequested();
            return FALSE;
        }
        return TRUE;
    case WM_ENDSESSION:
        // The process ends soon after this returns: the window closes as it
        // would, unless a handler runs, which is then held to the end.
        if (wParam && (!form_ || form_->CloseRequested())) DestroyWindow(window_);
        return 0;
    case WM_COMMAND: {
        // A control's notification; the dialog manager's IDOK and IDCANCEL
        // name none of them.
        const ui::ControlEntry *entry = ui::FindControl(LOWORD(wParam));
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (from == nullptr || entry == nullptr || controls_.count(entry->id) == 0 || from != Control(entry->id))
            return 0;
        const WORD code = HIWORD(wParam);
        switch (entry->kind) {
        case ControlKind::Button:
            if (code == BN_CLICKED && form_) {
                form_->Click(entry->id);
                CloseIfHeld();
            }
            if (code == BN_SETFOCUS || code == BN_KILLFOCUS) FocusMoved(*entry, code == BN_SETFOCUS);
            break;
        case ControlKind::Edit:
        case ControlKind::Memo:
            if (code == EN_SETFOCUS || code == EN_KILLFOCUS) FocusMoved(*entry, code == EN_SETFOCUS);
            break;
        case ControlKind::ComboBox:
            if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS) FocusMoved(*entry, code == CBN_SETFOCUS);
            break;
        default:
            break;
        }
        return 0;
    }
    case DM_GETDEFID: {
        // Enter presses the button the focused control names; elsewhere nothing.
        const ui::ControlEntry *focused = Focused();
        if (focused == nullptr || focused->enter == ControlId::FMain) return 0;
        return MAKELRESULT(static_cast<int>(focused->enter), DC_HASDEFID);
    }
    case WM_SETCURSOR:
        if (pointer_ == ui::Pointer::Wait) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SYSCOLORCHANGE:
        // The system's controls hear of new colours only from their parent;
        // the panels and the picture repaint in them.
        for (const auto &control : controls_) SendMessageW(control.second, WM_SYSCOLORCHANGE, 0, 0);
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    case WM_NCDESTROY:
        // The form and the fonts stay until the message loop has ended.
        if (form_) {
            HWND self = window_;
            gClosable.compare_exchange_strong(self, nullptr);
            PostQuitMessage(0);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Form::CloseIfHeld() {
    if (form_->TakeHeldClose()) SendMessageW(window_, WM_CLOSE, 0, 0);
}

// Never destroyed at exit: a form left to then would end after the link's
// message box it hands back. RunFMain ends its form after the loop.
std::map<HWND, std::unique_ptr<Form>> &Forms() {
    static auto *forms = new std::map<HWND, std::unique_ptr<Form>>;
    return *forms;
}

void RegisterFormClass(HINSTANCE instance) {
    WNDCLASSEXW formClass = {};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = FormProc;
    formClass.hInstance = instance;
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon (resource 1) in the title bar and the taskbar; a
    // program without one gets Windows' default.
    formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    formClass.lpszClassName = kFormClass;
    RegisterClassExW(&formClass);
}

} // namespace

HWND ShowFMain(HINSTANCE instance, int showCommand) {
    std::string ignored;
    return ShowFMain(instance, showCommand, ignored);
}

HWND ShowFMain(HINSTANCE instance, int showCommand, std::string &failure) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterFormClass(instance);
    RegisterPanelClass(instance);
    RegisterPictureClass(instance);
    // A form whose window is gone ends before the next one takes the boxes.
    for (auto it = Forms().begin(); it != Forms().end();)
        it = IsWindow(it->first) ? std::next(it) : Forms().erase(it);
    auto form = std::make_unique<Form>(instance);
    if (!form->Create(showCommand)) {
        const Fault &fault = form->fault();
        failure = ui::CreationFailedText(fault.what, fault.error != 0 ? signpad::SystemErrorText(fault.error) : "");
        return nullptr;
    }
    HWND window = form->window();
    Forms()[window] = std::move(form);
    gClosable = window;
    SetConsoleCtrlHandler(ConsoleControl, TRUE);
    return window;
}

bool TranslateFormMessage(HWND form, MSG &message) {
    // A held Enter presses the button once: its repeats go nowhere.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && (message.lParam & (1 << 30)) != 0) {
        const ui::ControlEntry *focused = ui::FindControl(GetDlgCtrlID(GetFocus()));
        if (focused != nullptr && focused->enter != ControlId::FMain) return true;
    }
    return IsDialogMessageW(form, &message) != FALSE;
}

int RunFMain(HINSTANCE instance, int showCommand) {
    std::string failure;
    HWND form = ShowFMain(instance, showCommand, failure);
    if (form == nullptr) {
        ReportError(nullptr, failure);
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TranslateFormMessage(form, message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    gClosable = nullptr;
    SetConsoleCtrlHandler(ConsoleControl, FALSE);
    Forms().clear();
    return static_cast<int>(message.wParam);
}

} // namespace win32
