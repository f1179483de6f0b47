// The window description of FMain as data: every control with its name,
// parent, alignment, place and size (pixels at 96 dpi), text and font, the
// handler its click runs and the button Enter presses from it, in the order
// the controls are made, which is also their tab order. Both
// front ends read it; Arrange says where each control sits for a client
// size, following the alignments as the form does on a resize.
#pragma once

#include <cstddef>
#include <vector>

namespace ui {

// Each control's ID, which is also its Win32 control ID (GetDlgCtrlID);
// the enumerator's name is the control's name. 100 and up, clear of the
// dialog manager's IDOK and IDCANCEL.
enum class ControlId : int {
    FMain = 100,
    Panel26,
    Btn_SignReq,
    Com_ComPort,
    Panel27,
    Btn_SignPadInit,
    Edit_SaleAmt,
    Panel1,
    Panel28,
    Panel5,
    Panel9,
    Panel7,
    Mem_Log,
    Panel8,
    Panel6,
    Img_Sign,
};

enum class ControlKind {
    Panel,        // a raised panel that holds other controls
    CaptionPanel, // a raised panel with a bold centred caption
    LabelPanel,   // a panel used as a label: highlight colour inside a single border
    Button,
    ComboBox,     // editable, with the port items
    Edit,
    Memo,         // multi-line, vertical scroll bar, wrapping, editable
    Image,        // the picture centred at its own size, clipped
};

enum class Align { None, Top, Left, Client };

enum class FontRole {
    Form,    // the form's font
    Bold,    // the form's font, bold
    Caption, // bold, 13 pixels
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect &o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

struct Size {
    int width = 0;
    int height = 0;
};

class MainForm;
// One of the window's handlers (MainForm.h).
using Handler = void (MainForm::*)();

struct ControlEntry {
    ControlId id;
    const char *name;
    ControlKind kind;
    ControlId parent;
    Align align;
    Rect place; // relative to the parent's client area, at the design size
    const char *text; // UTF-8; a caption or the initial text
    FontRole font;
    // What a click on the control runs (MainForm::Click); none for nullptr.
    Handler click = nullptr;
    // The button that Enter presses while this control has the focus, shown
    // as the default one meanwhile; FMain for none.
    ControlId enter = ControlId::FMain;
};

// The form itself.
inline constexpr char kFormName[] = "FMain";
inline constexpr char kFormCaption[] = "ZELK 사인패드 테스트 프로그램";
inline constexpr int kFormLeft = 367; // the outer window's place on the screen
inline constexpr int kFormTop = 306;
inline constexpr Size kFormClient = {645, 247};
inline constexpr char kFormFontName[] = "MS Sans Serif";
inline constexpr int kFormFontHeight = 11;    // pixels at 96 dpi: 8 points
inline constexpr int kCaptionFontHeight = 13; // 10 points
// The smallest client area: every control of Panel26 whole, and the two
// panes with their captions and a few lines of the memo.
inline constexpr Size kFormMinimumClient = {645, 150};
// The edge of a raised panel, inside which its aligned controls sit.
inline constexpr int kBevel = 1;

// Com_ComPort's items, in order.
inline constexpr const char *kComPortItems[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};

// Every control, parents before their children, in tab order.
const std::vector<ControlEntry> &FormControls();

const ControlEntry &FormControl(ControlId id);
// The control with that ID (a Win32 control ID), or nullptr.
const ControlEntry *FindControl(int id);

// Whether a control of that kind takes the focus (the panels and the image do not).
bool TakesFocus(ControlKind kind);
// The control the window opens with the focus on: the first in the tab
// order that takes it.
ControlId FirstFocus();

// The panel whose caption names a control to a screen reader: the label
// beside an input, the caption above a pane; FMain for none.
ControlId CaptionOf(ControlId id);

// Where each control of FormControls() sits (same index), relative to its
// parent's client area, for a client area of FMain of that size; positions
// and sizes scaled from 96 dpi to dpi first.
std::vector<Rect> Arrange(Size client, int dpi = 96);

// A length of the description at a dpi, as the system scales it.
int Scaled(int pixels, int dpi);

} // namespace ui
