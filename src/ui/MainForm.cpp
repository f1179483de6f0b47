#include "MainForm.h"

#include "LineBreaks.h"
#include "MessageBox.h"
#include "USignPad.h"

namespace ui {

// The wait cursor while the library holds the thread, when asked for.
class MainForm::Busy {
public:
    Busy(MainForm &form, bool shown) : form_(form), shown_(shown) {
        if (shown_) {
            form_.waitShown_ = true;
            form_.view_.SetPointer(Pointer::Wait);
        }
    }
    ~Busy() {
        if (shown_) {
            form_.waitShown_ = false;
            form_.view_.SetPointer(Pointer::Usual);
        }
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    MainForm &form_;
    bool shown_;
};

// A handler on the stack: a close asked meanwhile waits for it.
class MainForm::Running {
public:
    explicit Running(MainForm &form) : form_(form) { ++form_.running_; }
    ~Running() { --form_.running_; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    MainForm &form_;
};

MainForm::MainForm(FormView &view) : view_(view) {
    signpad::SetMessageBox([this](const std::string &text) { ShowBox(text, false); });
}

MainForm::~MainForm() {
    signpad::SetMessageBox(nullptr); // the boxes belong to this window
}

void MainForm::Activated() {
    // An activation while a handler runs (a library that lets messages
    // through) leaves the start-up's call for a later one.
    if (activatedOnce_ || !TakesInput()) return;
    activatedOnce_ = true;
    FormActivate();
}

void MainForm::Click(ControlId id) {
    const ControlEntry *entry = FindControl(static_cast<int>(id));
    if (entry != nullptr && entry->click != nullptr) (this->*entry->click)();
}

void MainForm::FormActivate() {
    if (!TakesInput()) return;
    const Running running(*this);
    const Busy busy(*this, view_.WaitCursorAtStartUp());
    signpad::SignPadInit(view_.ComPortText());
}

void MainForm::Btn_SignPadInitClick() {
    if (!TakesInput()) return;
    const Running running(*this);
    bool initialised;
    {
        const Busy busy(*this, true);
        initialised = signpad::SignPadInit(view_.ComPortText());
    }
    if (initialised) ShowBox("초기화 성공", false);
}

void MainForm::Btn_SignReqClick() {
    if (!TakesInput()) return;
    const Running running(*this);
    std::string signData;
    bool signed_;
    {
        const Busy busy(*this, true);
        signed_ = signpad::SignPadRequest(view_.SaleAmtText(), signData);
    }
    if (signed_) ShowData(signData);
}

void MainForm::ShowData(const std::string &Data) {
    const Running running(*this);
    view_.SetMemoText(WithLfBreaks(Data) + '\n');

    // The path stays bytes: a directory name that is not valid text still opens.
    const std::string path = signpad::SignBitmapPath();
    bitmap::BitmapImage picture;
    const bitmap::BitmapVerdict verdict = bitmap::CheckBitmapFile(path, &picture);
    if (!verdict.Accepted()) {
        const std::string system = verdict.systemError != 0 ? view_.SystemErrorText(verdict.systemError) : "";
        ShowBox(path + ": " + bitmap::RefusalText(verdict, system), true);
        return;
    }
    view_.ShowPicture(std::move(picture));
}

bool MainForm::CloseRequested() {
    closing_ = true;
    if (running_ == 0) return true;
    closeHeld_ = true;
    return false;
}

bool MainForm::TakeHeldClose() {
    if (running_ > 0 || !closeHeld_) return false;
    closeHeld_ = false;
    return true;
}

void MainForm::ShowBox(const std::string &text, bool error) {
    // A box shown while the library still works wants the arrow to be closed.
    if (waitShown_) view_.SetPointer(Pointer::Arrow);
    if (error)
        view_.ReportError(WithLfBreaks(text));
    else
        view_.ShowMessage(WithLfBreaks(text));
    if (waitShown_) view_.SetPointer(Pointer::Wait);
}

std::string CreationFailedText(const std::string &what, const std::string &why) {
    std::string text = "프로그램 창을 만들 수 없습니다 (" + what + ").\n";
    if (!why.empty()) text += why + "\n";
    return text + "다른 프로그램을 닫고 다시 실행해 주십시오.";
}

std::string WithLfBreaks(const std::string &text) {
    return signpad::WithLineBreaks(text, "\n");
}

} // namespace ui
