// What the program's one window does, whatever toolkit draws it: the pad
// initialised at the first activation, "초기화" and "서명요청", and the sign
// data and picture shown. The handlers keep the window description's names.
#pragma once

#include "FormDescription.h"
#include "FormView.h"

#include <string>

namespace ui {

class MainForm {
public:
    // Installs the view's box as the link's message box, for this form's life.
    explicit MainForm(FormView &view);
    ~MainForm();
    MainForm(const MainForm &) = delete;
    MainForm &operator=(const MainForm &) = delete;

    // Every activation of the window: the first runs FormActivate. The
    // window is activated again after each box and each switch of program.
    void Activated();
    // A click on a control: runs the handler the window description gives
    // it (ControlEntry::click), if any.
    void Click(ControlId id);

    // One request at a time: while a handler runs (a library call, which
    // may let the window's events through, or a box) and once a close has
    // been asked, these return at once without doing anything, as a window
    // under a modal box takes no clicks. Nothing reaches the library after
    // a close.
    void FormActivate();
    void Btn_SignPadInitClick();
    void Btn_SignReqClick();
    // Data (UTF-8, lines broken by CR, LF or CR LF) into the memo with a
    // final line break, then the picture the library left on disk.
    void ShowData(const std::string &Data);

    // A close asked of the window (its close box, another program's close,
    // the session's end, a console's Ctrl+Break): true when it may close
    // now. While a handler runs (a library call, an open box) it is held:
    // false, and TakeHeldClose() says once the handler has returned. Either
    // way no handler starts any more.
    bool CloseRequested();
    // After the front end has called a handler: true once, when a close was
    // held while it ran and no handler runs any more. The front end then
    // closes the window as usual; nothing is sent to the pad on the way out.
    bool TakeHeldClose();
    // Whether a handler runs now (the form must outlive it).
    bool HandlerRunning() const { return running_ > 0; }
    // Whether a click or the start-up would run its handler now.
    bool TakesInput() const { return running_ == 0 && !closing_; }

private:
    class Busy;
    class Running;
    void ShowBox(const std::string &text, bool error);

    FormView &view_;
    bool activatedOnce_ = false;
    bool waitShown_ = false;
    int running_ = 0;
    bool closeHeld_ = false;
    bool closing_ = false; // a close has been asked: nothing more starts
};

// The box shown when the window cannot be made (the system short of window
// or drawing resources): what failed (a control's name, "FMain", a font)
// and the system's words for it, when it has some.
std::string CreationFailedText(const std::string &what, const std::string &why);

// Every line break of text (CR LF, CR or LF) as LF alone.
std::string WithLfBreaks(const std::string &text);

} // namespace ui
