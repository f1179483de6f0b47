// The Win32 window against the recording fake library, in wine or on
// Windows: its controls as the window description lists them (system
// classes, places, texts), the start-up initialisation, the dialog
// manager's Tab and Enter, the message boxes as the system shows them,
// the picture centred and clipped, the label panels behind a box; a close
// from another program (and the session's end) while a box is open or the
// library runs; and a window that cannot be made, made to fail by a hook.
// The behaviour itself is MainFormTest's; this checks what the window adds.
#include "../bitmap/BitmapBuilder.h"
#include "DesignPlaces.h"
#include "FakeZelkpos.h"
#include "FormDescription.h"
#include "LinkFixture.h"
#include "MainForm.h"
#include "MainWindow.h"
#include "USignPad.h"
#include "WideText.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace {

using ui::ControlId;

std::wstring W(const char *utf8) {
    return signpad::WideFromUtf8(utf8);
}

std::wstring Text(HWND window) {
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Runs what the window has been sent or posted until nothing is left.
void Pump() {
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            HWND form = FindWindowW(win32::kFormClass, nullptr);
            if (form != nullptr && win32::TranslateFormMessage(form, message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The signature requests the library has been asked for.
int Requests() {
    return static_cast<int>(std::count_if(fake::Calls().begin(), fake::Calls().end(),
                                          [](const fake::Call &c) { return c.entry == fake::Entry::Trans && c.code == 232; }));
}

// How a child's wait lets this thread go on: what other threads and
// processes send it always (a probe's SendMessage waits for it), and the
// posted messages too when the waiting code dispatches them, as a library
// that lets the window paint while the customer signs does.
enum class WhileWaiting { SentOnly, Everything };

// Runs the window probe (next to this program) on the window, as another
// program; returns what it printed.
std::string RunProbe(const char *mode, WhileWaiting pump) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring probe = self;
    probe.erase(probe.find_last_of(L"\\/") + 1);
    probe += L"window_probe.exe";
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    wchar_t outputName[MAX_PATH] = {};
    GetTempFileNameW(folder, L"prb", 0, outputName);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(outputName, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = output;
    start.hStdError = output;
    std::wstring command = L"\"" + probe + L"\" " + W(mode);
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(probe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &start, &process);
    CloseHandle(output);
    if (!started) {
        DeleteFileW(outputName);
        ADD_FAILURE() << "the probe does not start";
        return "";
    }
    const UINT wake = pump == WhileWaiting::Everything ? QS_ALLINPUT : QS_SENDMESSAGE;
    const UINT peek = pump == WhileWaiting::Everything ? PM_REMOVE : PM_REMOVE | PM_QS_SENDMESSAGE;
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20000, wake) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, peek)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(outputName, std::ios::binary);
    std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileW(outputName);
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
    return printed;
}

// A message box as the system showed it.
struct Box {
    std::wstring caption;
    std::wstring text;
    bool icon = false;
    int buttons = 0;
    bool arrow = false;     // the pointer was the arrow
    COLORREF labels[2] = {}; // Panel27 and Panel1 inside, behind the box
};

// Named callbacks: 32-bit Windows calls them __stdcall, which a lambda is not.
BOOL CALLBACK FindBox(HWND window, LPARAM out) {
    if (ClassOf(window) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(out) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadBox(HWND child, LPARAM out) {
    Box &seen = *reinterpret_cast<Box *>(out);
    const std::wstring kind = ClassOf(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (kind == L"Button" && IsWindowVisible(child)) ++seen.buttons;
    if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        if (IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) seen.icon = true;
    } else if (kind == L"Static" && !Text(child).empty()) {
        seen.text = Text(child);
    }
    return TRUE;
}

// A box of this thread, once it is up.
HWND OpenBox() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the screen shows of a window: its client area's pixels (0x00RRGGBB, top row first).
struct Grab {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    COLORREF At(int x, int y) const {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

Grab GrabClient(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    GetClientRect(window, &r);
    Grab grab;
    grab.width = r.right;
    grab.height = r.bottom;
    grab.pixels.resize(static_cast<std::size_t>(grab.width) * grab.height);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = grab.width;
    info.bmiHeader.biHeight = -grab.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, grab.width, grab.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    std::memcpy(grab.pixels.data(), bits, grab.pixels.size() * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return grab;
}

// Closes every box of this thread as it opens, with its OK button, and
// keeps what it showed. A thread timer runs inside the box's own loop.
class BoxCloser {
public:
    BoxCloser() {
        self_ = this;
        timer_ = SetTimer(nullptr, 0, 20, Tick);
    }
    ~BoxCloser() {
        KillTimer(nullptr, timer_);
        self_ = nullptr;
    }
    std::vector<Box> boxes;
    std::function<void(Box &)> whileOpen;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { self_->Poll(); }
    void Poll() {
        // Not again from inside whileOpen, which may let messages through.
        if (polling_) return;
        HWND box = OpenBox();
        if (box == nullptr) return;
        polling_ = true;
        Box seen;
        seen.caption = Text(box);
        EnumChildWindows(box, ReadBox, reinterpret_cast<LPARAM>(&seen));
        seen.arrow = GetCursor() == LoadCursorW(nullptr, IDC_ARROW);
        if (whileOpen) whileOpen(seen);
        boxes.push_back(seen);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        polling_ = false;
    }

    static BoxCloser *self_;
    UINT_PTR timer_ = 0;
    bool polling_ = false;
};
BoxCloser *BoxCloser::self_ = nullptr;

// A 24-bit bottom-up bitmap whose pixel (x, y) is Ink(x, y).
COLORREF Ink(int x, int y) {
    return RGB((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) % 3) * 100);
}

std::string Bitmap24(int width, int height) {
    bmpfile::Picture picture = bmpfile::Filled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = Ink(x, y);
            picture.Set(x, y, 0xFF000000u | std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c));
        }
    return bmpfile::Bitmap(picture, bmpfile::Kind::Bits24);
}

class Win32WindowTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        closer_ = std::make_unique<BoxCloser>();
        form_ = win32::ShowFMain(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
        ASSERT_NE(form_, nullptr);
        Pump();
    }
    void TearDown() override {
        if (form_ != nullptr) DestroyWindow(form_);
        Pump();
        closer_.reset();
        LinkTest::TearDown();
    }

    HWND control(ControlId id) { return GetDlgItem(ParentOf(id), static_cast<int>(id)); }
    HWND ParentOf(ControlId id) {
        const ControlId parent = ui::FormControl(id).parent;
        return parent == ControlId::FMain ? form_ : control(parent);
    }
    // A control's place in its parent's client area.
    RECT PlaceOf(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
    void Click(ControlId id) {
        SendMessageW(control(id), BM_CLICK, 0, 0);
        Pump();
    }
    void Key(UINT vk, bool repeat = false) {
        MSG message = {};
        message.hwnd = GetFocus();
        message.message = WM_KEYDOWN;
        message.wParam = vk;
        message.lParam = repeat ? (1 << 30) : 0;
        if (!win32::TranslateFormMessage(form_, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Pump();
    }
    void writeBitmap(const std::string &content) {
        fs::create_directories(Utf8Path(signDir()));
        std::ofstream(Utf8Path(signpad::SignBitmapPath()), std::ios::binary | std::ios::trunc) << content;
    }

    HWND form_ = nullptr;
    std::unique_ptr<BoxCloser> closer_;
};

TEST_F(Win32WindowTest, EveryControlOfTheDescriptionWithItsClassPlaceAndText) {
    const std::map<ui::ControlKind, std::wstring> classes = {
        {ui::ControlKind::Panel, L"TPanel"},   {ui::ControlKind::CaptionPanel, L"TPanel"},
        {ui::ControlKind::LabelPanel, L"TPanel"}, {ui::ControlKind::Button, L"Button"},
        {ui::ControlKind::ComboBox, L"ComboBox"}, {ui::ControlKind::Edit, L"Edit"},
        {ui::ControlKind::Memo, L"Edit"},      {ui::ControlKind::Image, L"TImage"}};
    for (const ui::ControlEntry &entry : ui::FormControls()) {
        SCOPED_TRACE(entry.name);
        HWND window = control(entry.id);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ClassOf(window), classes.at(entry.kind));
        const RECT r = PlaceOf(window);
        EXPECT_EQ((ui::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}), design::Place(entry.id));
        EXPECT_EQ(Text(window), W(entry.text));
        EXPECT_TRUE(IsWindowVisible(window));
    }
    // A screen reader names each input by the static control just before
    // it in the z-order: its label panel.
    for (const auto &[input, label] : {std::pair{ControlId::Com_ComPort, ControlId::Panel27},
                                       std::pair{ControlId::Edit_SaleAmt, ControlId::Panel1}}) {
        SCOPED_TRACE(ui::FormControl(input).name);
        HWND before = GetWindow(control(input), GW_HWNDPREV);
        EXPECT_EQ(before, control(label));
        EXPECT_TRUE(SendMessageW(before, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
    }
    EXPECT_FALSE(SendMessageW(control(ControlId::Panel26), WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
    EXPECT_EQ(Text(form_), W("ZELK 사인패드 테스트 프로그램"));
    RECT client;
    GetClientRect(form_, &client);
    EXPECT_EQ(client.right, 645);
    EXPECT_EQ(client.bottom, 247);
    RECT outer;
    GetWindowRect(form_, &outer);
    EXPECT_EQ(outer.left, 367);
    EXPECT_EQ(outer.top, 306);

    HWND combo = control(ControlId::Com_ComPort);
    EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
    std::wstring items;
    for (int i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t item[8] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        items += item;
    }
    EXPECT_EQ(items, L"012345678");
    const LONG memo = GetWindowLongW(control(ControlId::Mem_Log), GWL_STYLE);
    EXPECT_EQ(memo & (ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY | ES_AUTOHSCROLL),
              ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN);
}

TEST_F(Win32WindowTest, StartUpInitialisesOnceEvenAfterBoxesAndOtherWindows) {
    EXPECT_EQ(fake::InitPorts(), std::vector<std::string>{"3"});
    EXPECT_TRUE(closer_->boxes.empty());
    HWND other = CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    Pump();
    SetActiveWindow(form_);
    Pump();
    DestroyWindow(other);
    fake::Script(-1);
    Click(ControlId::Btn_SignPadInit);
    Pump();
    EXPECT_EQ(fake::InitPorts(), (std::vector<std::string>{"3", "3"}));
    ASSERT_EQ(closer_->boxes.size(), 1u);
    EXPECT_EQ(closer_->boxes[0].text, W("초기화 오류!!\n기타오류!"));
}

TEST_F(Win32WindowTest, TabCyclesThroughTheOperatorsControlsAndEnterPressesTheFocusedButton) {
    EXPECT_EQ(GetFocus(), control(ControlId::Btn_SignReq));
    const ControlId cycle[] = {ControlId::Com_ComPort, ControlId::Btn_SignPadInit, ControlId::Edit_SaleAmt,
                               ControlId::Mem_Log, ControlId::Btn_SignReq};
    for (const ControlId next : cycle) {
        Key(VK_TAB);
        HWND focus = GetFocus();
        if (GetParent(focus) == control(ControlId::Com_ComPort)) focus = GetParent(focus); // its edit field
        EXPECT_EQ(focus, control(next)) << ui::FormControl(next).name;
    }
    writeBitmap(Bitmap24(40, 20));
    fake::Script(0, std::string("DATA\0", 5));
    Key(VK_RETURN);
    ASSERT_FALSE(fake::Calls().empty());
    EXPECT_EQ(fake::Calls().back().code, 232);
    EXPECT_EQ(Text(control(ControlId::Mem_Log)), L"DATA\r\n");

    // Enter in the amount box presses "서명요청", which shows as the default
    // button meanwhile; a held Enter presses it once.
    SetFocus(control(ControlId::Edit_SaleAmt));
    Pump();
    EXPECT_EQ(GetWindowLongW(control(ControlId::Btn_SignReq), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    fake::Script(0, std::string("AMOUNT\0", 7));
    Key(VK_RETURN);
    Key(VK_RETURN, true);
    EXPECT_EQ(Requests(), 2);
    EXPECT_EQ(Text(control(ControlId::Mem_Log)), L"AMOUNT\r\n");
    SetFocus(control(ControlId::Com_ComPort));
    Pump();
    EXPECT_EQ(GetWindowLongW(control(ControlId::Btn_SignReq), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

    SetFocus(control(ControlId::Btn_SignPadInit));
    Pump();
    Key(VK_RETURN);
    Key(VK_RETURN, true); // held: once
    EXPECT_EQ(fake::InitPorts(), (std::vector<std::string>{"3", "3"}));
    ASSERT_EQ(closer_->boxes.size(), 1u);
    EXPECT_EQ(closer_->boxes[0].text, W("초기화 성공"));

    // In the memo Enter breaks the line.
    SetFocus(control(ControlId::Mem_Log));
    SendMessageW(control(ControlId::Mem_Log), EM_SETSEL, 8, 8);
    Key(VK_RETURN);
    EXPECT_EQ(Text(control(ControlId::Mem_Log)), L"AMOUNT\r\n\r\n");
    EXPECT_EQ(fake::InitPorts().size(), 2u);
}

struct BoxCase {
    const char *name;
    ControlId button;
    int32_t result;
    const char *text;
};

class Boxes : public Win32WindowTest, public ::testing::WithParamInterface<BoxCase> {};

// The system's box, the program's name as its caption, no icon, OK only;
// the label panels keep the highlight colour behind it.
TEST_P(Boxes, ShowTheTextWithoutAnIcon) {
    SetWindowTextW(control(ControlId::Mem_Log), L"kept");
    fake::Script(GetParam().result);
    closer_->whileOpen = [this](Box &box) {
        for (int i = 0; i < 2; ++i) {
            const Grab label = GrabClient(control(i == 0 ? ControlId::Panel27 : ControlId::Panel1));
            box.labels[i] = label.At(3, 3);
        }
    };
    Click(GetParam().button);
    ASSERT_EQ(closer_->boxes.size(), 1u);
    const Box &box = closer_->boxes[0];
    EXPECT_EQ(box.caption, L"win32_window_tests");
    EXPECT_EQ(box.text, W(GetParam().text));
    EXPECT_FALSE(box.icon);
    EXPECT_EQ(box.buttons, 1);
    for (const COLORREF label : box.labels) EXPECT_EQ(label, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Text(control(ControlId::Mem_Log)), L"kept");
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Boxes,
    ::testing::Values(BoxCase{"InitSucceeded", ControlId::Btn_SignPadInit, 0, "초기화 성공"},
                      BoxCase{"InitFailed", ControlId::Btn_SignPadInit, -1, "초기화 오류!!\n기타오류!"},
                      BoxCase{"Cancelled", ControlId::Btn_SignReq, 1, "서명이 취소되었습니다!!"}),
    [](const auto &info) { return std::string(info.param.name); });

struct PictureCase {
    const char *name;
    int width;
    int height;
};

class Pictures : public Win32WindowTest, public ::testing::WithParamInterface<PictureCase> {};

// Centred at its own size, clipped by the pane, the window's size kept.
TEST_P(Pictures, ShowCentredAndClipped) {
    const int w = GetParam().width, h = GetParam().height;
    writeBitmap(Bitmap24(w, h));
    fake::Script(0, std::string("DATA\0", 5));
    Click(ControlId::Btn_SignReq);
    EXPECT_TRUE(closer_->boxes.empty());
    const Grab shown = GrabClient(control(ControlId::Img_Sign));
    ASSERT_EQ(shown.width, 121);
    ASSERT_EQ(shown.height, 138);
    const int dx = (121 - w) / 2, dy = (138 - h) / 2;
    int compared = 0;
    for (int y = 0; y < 138; ++y)
        for (int x = 0; x < 121; ++x) {
            const int px = x - dx, py = y - dy;
            const bool inside = px >= 0 && py >= 0 && px < w && py < h;
            const COLORREF expected = inside ? Ink(px, py) : GetSysColor(COLOR_BTNFACE);
            if (shown.At(x, y) != expected) {
                ADD_FAILURE() << "at " << x << "," << y;
                return;
            }
            compared += inside;
        }
    EXPECT_GT(compared, 0);
    RECT client;
    GetClientRect(form_, &client);
    EXPECT_EQ(client.right, 645);
    EXPECT_EQ(client.bottom, 247);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pictures,
                         ::testing::Values(PictureCase{"Smaller", 40, 20}, PictureCase{"ThePanesSize", 121, 138},
                                           PictureCase{"Larger", 300, 200}, PictureCase{"Taller", 21, 400}),
                         [](const auto &info) { return std::string(info.param.name); });

// A picture that cannot be shown: the error box with its icon and the path;
// the memo has the new data, the picture stays.
TEST_F(Win32WindowTest, UnreadablePictureIsReportedAndTheOldOneStays) {
    writeBitmap(Bitmap24(40, 20));
    fake::Script(0, std::string("FIRST\0", 6));
    Click(ControlId::Btn_SignReq);
    const Grab before = GrabClient(control(ControlId::Img_Sign));
    writeBitmap("GIF89a");
    fake::Script(0, std::string("NEW\0", 4));
    Click(ControlId::Btn_SignReq);
    ASSERT_EQ(closer_->boxes.size(), 1u);
    EXPECT_TRUE(closer_->boxes[0].icon);
    EXPECT_EQ(closer_->boxes[0].buttons, 1);
    EXPECT_EQ(closer_->boxes[0].text.rfind(signpad::WideFromUtf8(signpad::SignBitmapPath()) + L": ", 0), 0u);
    EXPECT_EQ(Text(control(ControlId::Mem_Log)), L"NEW\r\n");
    EXPECT_EQ(GrabClient(control(ControlId::Img_Sign)).pixels, before.pixels);
}

// A text pasted into an input is taken whole, as typed: "10", a line
// break, "04" in the amount box is refused with the link's box for a control
// character (as in the Qt window), not cut to "10" and sent. A paste without
// a break goes in as it is.
TEST_F(Win32WindowTest, PastedTextIsTakenWhole) {
    struct Case {
        ControlId input;
        const wchar_t *pasted;
        const wchar_t *shown;
        bool refused;
    };
    const Case cases[] = {{ControlId::Edit_SaleAmt, L"10\r\n04", L"10\r\n04", true},
                          {ControlId::Edit_SaleAmt, L"10\n04", L"10\n04", true},
                          {ControlId::Edit_SaleAmt, L"2500", L"2500", false},
                          {ControlId::Com_ComPort, L"1\r\n2", L"1\r\n2", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(ui::FormControl(c.input).name);
        ASSERT_TRUE(OpenClipboard(form_));
        EmptyClipboard();
        const std::size_t bytes = (wcslen(c.pasted) + 1) * sizeof(wchar_t);
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(data), c.pasted, bytes);
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
        HWND input = control(c.input);
        COMBOBOXINFO parts = {};
        parts.cbSize = sizeof parts;
        if (GetComboBoxInfo(input, &parts)) input = parts.hwndItem;
        SetWindowTextW(input, L"");
        SendMessageW(input, WM_PASTE, 0, 0);
        EXPECT_EQ(Text(input), c.shown);
        const int requests = Requests();
        const std::size_t inits = fake::InitPorts().size();
        closer_->boxes.clear();
        Click(c.input == ControlId::Com_ComPort ? ControlId::Btn_SignPadInit : ControlId::Btn_SignReq);
        ASSERT_FALSE(closer_->boxes.empty());
        const bool refused = closer_->boxes[0].text.find(W("제어문자")) != std::wstring::npos;
        EXPECT_EQ(refused, c.refused) << closer_->boxes[0].text;
        if (c.refused) {
            // Nothing of the text was sent.
            EXPECT_EQ(Requests(), requests);
            EXPECT_EQ(fake::InitPorts().size(), inits);
        }
        SetWindowTextW(input, c.input == ControlId::Com_ComPort ? L"3" : L"1004");
    }
}

// The wait cursor while the library works; the arrow over a box shown meanwhile.
TEST_F(Win32WindowTest, WaitCursorWhileTheLibraryWorks) {
    std::vector<bool> waiting;
    fake::DuringTransaction([&] { waiting.push_back(GetCursor() == LoadCursorW(nullptr, IDC_WAIT)); });
    fake::Script(1);
    Click(ControlId::Btn_SignReq);
    fake::DuringTransaction(nullptr);
    EXPECT_EQ(waiting, std::vector<bool>{true});
    ASSERT_EQ(closer_->boxes.size(), 1u);
    EXPECT_TRUE(closer_->boxes[0].arrow);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(Win32WindowTest, ResizeMovesOnlyAlignedControlsDownToAMinimum) {
    RECT outer = {0, 0, 800, 400};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(form_, GWL_STYLE)), FALSE, 0);
    SetWindowPos(form_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    const RECT panel5 = PlaceOf(control(ControlId::Panel5));
    EXPECT_EQ(panel5.right - panel5.left, 800);
    EXPECT_EQ(panel5.bottom - panel5.top, 319);
    const RECT panel8 = PlaceOf(control(ControlId::Panel8));
    EXPECT_EQ(panel8.left, 521);
    EXPECT_EQ(panel8.right - panel8.left, 278);
    const RECT button = PlaceOf(control(ControlId::Btn_SignReq));
    EXPECT_EQ(button.left, 522);
    EXPECT_EQ(button.top, 32);
    MINMAXINFO limits = {};
    SendMessageW(form_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT minimum = {0, 0, ui::kFormMinimumClient.width, ui::kFormMinimumClient.height};
    AdjustWindowRectEx(&minimum, static_cast<DWORD>(GetWindowLongW(form_, GWL_STYLE)), FALSE, 0);
    EXPECT_EQ(limits.ptMinTrackSize.x, minimum.right - minimum.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, minimum.bottom - minimum.top);
}

// Another program closes the window, or Windows ends the session, while a
// handler shows its box: held until the box is closed, then the window
// closes as usual (the loop is told to end), and nothing more reaches the
// library. Without a handler it closes at once.
struct OutsideCloseCase {
    const char *name;
    ControlId button; // FMain: none pressed
    int32_t result;
    const char *probe;
    const char *printed;
};

class OutsideClose : public Win32WindowTest, public ::testing::WithParamInterface<OutsideCloseCase> {};

TEST_P(OutsideClose, WaitsForTheOpenBox) {
    const OutsideCloseCase &c = GetParam();
    std::string printed;
    bool openWhileBoxShown = false;
    closer_->whileOpen = [&](Box &) {
        printed = RunProbe(c.probe, WhileWaiting::SentOnly);
        // The posted close, dispatched to the window as the box's own loop does.
        MSG message;
        for (int i = 0; i < 5; ++i) {
            while (PeekMessageW(&message, form_, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            Sleep(10);
        }
        openWhileBoxShown = IsWindow(form_) && OpenBox() != nullptr;
    };
    std::size_t calls = fake::Calls().size();
    if (c.button == ControlId::FMain) {
        printed = RunProbe(c.probe, WhileWaiting::SentOnly);
    } else {
        fake::Script(c.result);
        SendMessageW(control(c.button), BM_CLICK, 0, 0);
        ASSERT_EQ(closer_->boxes.size(), 1u);
        EXPECT_TRUE(openWhileBoxShown);
        calls = fake::Calls().size();
    }
    EXPECT_EQ(printed, c.printed);
    MSG message;
    bool quit = false;
    for (int i = 0; i < 50 && !quit; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) quit = true;
            DispatchMessageW(&message);
        }
        if (!quit) Sleep(10);
    }
    EXPECT_TRUE(quit);
    EXPECT_FALSE(IsWindow(form_));
    EXPECT_EQ(fake::Calls().size(), calls);
    form_ = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OutsideClose,
    ::testing::Values(OutsideCloseCase{"EndTaskOverTheCancel", ControlId::Btn_SignReq, 1, "close", ""},
                      OutsideCloseCase{"EndTaskOverAnInitFailure", ControlId::Btn_SignPadInit, -1, "close", ""},
                      OutsideCloseCase{"EndTaskOverTheSuccess", ControlId::Btn_SignPadInit, 0, "close", ""},
                      OutsideCloseCase{"EndTaskIdle", ControlId::FMain, 0, "close", ""},
                      OutsideCloseCase{"SessionEndOverTheCancel", ControlId::Btn_SignReq, 1, "endsession",
                                       "endsession refused"},
                      OutsideCloseCase{"SessionEndIdle", ControlId::FMain, 0, "endsession", "endsession granted"}),
    [](const auto &info) { return std::string(info.param.name); });

// Clicks on both buttons as the mouse's come in, dispatched by a library's
// own message loop while it waits.
void ClickBothMeanwhile(HWND request, HWND init) {
    for (int i = 0; i < 3; ++i) {
        PostMessageW(request, BM_CLICK, 0, 0);
        PostMessageW(init, BM_CLICK, 0, 0);
    }
    MSG message;
    for (int i = 0; i < 5; ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// A library that lets messages through while the customer signs: clicks on
// either button meanwhile start no nested request (nor stack boxes); the
// buttons work again once the call has ended.
TEST_F(Win32WindowTest, ClicksDuringACallThatLetsMessagesThroughStartNothing) {
    int depth = 0, deepest = 0;
    fake::DuringTransaction([&] {
        deepest = std::max(deepest, ++depth);
        ClickBothMeanwhile(control(ControlId::Btn_SignReq), control(ControlId::Btn_SignPadInit));
        --depth;
    });
    fake::Script(1);
    const std::size_t before = fake::InitPorts().size();
    Click(ControlId::Btn_SignReq);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(fake::InitPorts().size(), before);
    ASSERT_EQ(closer_->boxes.size(), 1u);
    EXPECT_EQ(closer_->boxes[0].text, W("서명이 취소되었습니다!!"));
    Click(ControlId::Btn_SignPadInit);
    fake::DuringTransaction(nullptr);
    EXPECT_EQ(fake::InitPorts().size(), before + 1);
    EXPECT_EQ(deepest, 1);
}

// The same library: another program's close comes in during the call and
// waits for the handler, which shows the data, then the window closes;
// the clicks after the close, nothing more goes to the library.
TEST_F(Win32WindowTest, EndTaskDuringACallThatLetsMessagesThroughWaitsForIt) {
    writeBitmap(Bitmap24(40, 20));
    bool openDuringCall = false;
    fake::DuringTransaction([&] {
        RunProbe("close", WhileWaiting::Everything);
        ClickBothMeanwhile(control(ControlId::Btn_SignReq), control(ControlId::Btn_SignPadInit));
        openDuringCall = IsWindow(form_) != FALSE;
    });
    fake::Script(0, std::string("DATA\0", 5));
    SendMessageW(control(ControlId::Btn_SignReq), BM_CLICK, 0, 0);
    fake::DuringTransaction(nullptr);
    EXPECT_TRUE(openDuringCall);
    EXPECT_TRUE(closer_->boxes.empty());
    EXPECT_FALSE(IsWindow(form_));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    ASSERT_FALSE(fake::Calls().empty());
    EXPECT_EQ(fake::Calls().back().code, 232); // the request was the last call
    form_ = nullptr;
}

// Which window the hook stops: FMain itself, or the control with that ID.
ControlId gRefused = ControlId::FMain;

LRESULT CALLBACK RefuseCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW *made = reinterpret_cast<CBT_CREATEWNDW *>(lParam)->lpcs;
        const bool child = (made->style & WS_CHILD) != 0;
        const bool refused =
            gRefused == ControlId::FMain
                ? !child && !IS_INTRESOURCE(made->lpszClass) && lstrcmpW(made->lpszClass, win32::kFormClass) == 0
                : child && reinterpret_cast<INT_PTR>(made->hMenu) == static_cast<INT_PTR>(gRefused);
        if (refused) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 1; // the creation fails, as when USER's heap is spent
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// GDI out of fonts: CreateFontW fails from its second call on (the bold one).
int gFontsMade = 0;
decltype(&CreateFontW) gCreateFont = nullptr; // the system's, which this program's calls no longer reach
HFONT WINAPI CreateNoSecondFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                DWORD underline, DWORD strikeOut, DWORD charSet, DWORD precision, DWORD clip,
                                DWORD quality, DWORD pitch, LPCWSTR face) {
    if (++gFontsMade >= 2) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return gCreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet, precision,
                       clip, quality, pitch, face);
}

// This program's import slot for a function of a DLL: what its calls go through.
void **ImportSlot(const char *dll, const char *function) {
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); entry->Name != 0;
         ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char *>(base + entry->Name), dll) != 0) continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto *named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(named->Name), function) == 0)
                return reinterpret_cast<void **>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Puts a function in an import slot while it lives.
class ImportSwap {
public:
    ImportSwap(void **slot, void *replacement) : slot_(slot) {
        if (slot_ == nullptr) return;
        DWORD was;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
        old_ = *slot_;
        *slot_ = replacement;
        VirtualProtect(slot_, sizeof *slot_, was, &was);
    }
    ~ImportSwap() {
        if (slot_ == nullptr) return;
        DWORD was;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
        *slot_ = old_;
        VirtualProtect(slot_, sizeof *slot_, was, &was);
    }
    ImportSwap(const ImportSwap &) = delete;
    ImportSwap &operator=(const ImportSwap &) = delete;

private:
    void **slot_;
    void *old_ = nullptr;
};

struct FailedPartCase {
    const char *name;
    ControlId refused; // FMain with font: the window is made, a font is not
    bool font;
    const char *what;
};

class FailedPart : public LinkTest, public ::testing::WithParamInterface<FailedPartCase> {};

// The program as a till short of USER or GDI resources starts it: the
// error box says in Korean what could not be made, the program ends with
// 1, nothing has called the library and no half-made window is left.
TEST_P(FailedPart, SaysSoAndEndsBeforeAnyLibraryCall) {
    const FailedPartCase &c = GetParam();
    BoxCloser closer;
    gRefused = c.refused;
    gFontsMade = 0;
    HHOOK hook = c.font ? nullptr : SetWindowsHookExW(WH_CBT, RefuseCreation, nullptr, GetCurrentThreadId());
    void **slot = c.font ? ImportSlot("gdi32.dll", "CreateFontW") : nullptr;
    ASSERT_TRUE(c.font ? slot != nullptr : hook != nullptr);
    if (slot != nullptr) gCreateFont = reinterpret_cast<decltype(&CreateFontW)>(*slot);
    int status;
    {
        const ImportSwap swap(slot, reinterpret_cast<void *>(&CreateNoSecondFont));
        status = win32::RunFMain(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    }
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    Pump();
    EXPECT_EQ(status, 1);
    ASSERT_EQ(closer.boxes.size(), 1u);
    // What failed, the system's own words for why (as it words the code
    // the hook set), and what the operator can do.
    wchar_t *words = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   ERROR_NOT_ENOUGH_MEMORY, 0, reinterpret_cast<wchar_t *>(&words), 0, nullptr);
    ASSERT_NE(words, nullptr);
    std::wstring why = words;
    LocalFree(words);
    while (!why.empty() && (why.back() == L'\n' || why.back() == L'\r' || why.back() == L' ')) why.pop_back();
    ASSERT_FALSE(why.empty());
    EXPECT_EQ(closer.boxes[0].text, W((std::string("프로그램 창을 만들 수 없습니다 (") + c.what + ").\n").c_str()) + why +
                                        W("\n다른 프로그램을 닫고 다시 실행해 주십시오."));
    EXPECT_TRUE(closer.boxes[0].icon);
    EXPECT_TRUE(fake::Calls().empty());
    EXPECT_EQ(FindWindowW(win32::kFormClass, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, FailedPart,
    ::testing::Values(FailedPartCase{"MainWindow", ControlId::FMain, false, "FMain"},
                      FailedPartCase{"PortBox", ControlId::Com_ComPort, false, "Com_ComPort"},
                      FailedPartCase{"FirstControl", ControlId::Panel26, false, "Panel26"},
                      FailedPartCase{"LastControl", ControlId::Img_Sign, false, "Img_Sign"},
                      FailedPartCase{"Memo", ControlId::Mem_Log, false, "Mem_Log"},
                      FailedPartCase{"Font", ControlId::FMain, true, "font MS Sans Serif"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
