// What the window's behaviour (MainForm.h) asks of a toolkit: read the two
// inputs, show the sign data, the picture and the boxes, and the pointer.
// Each front end (qt/, win32/) implements it over its own controls; texts
// are UTF-8 with '\n' alone between lines.
#pragma once

#include "BitmapCheck.h"

#include <string>

namespace ui {

enum class Pointer {
    Usual, // whatever the window and its controls show
    Wait,  // the library holds the window's one thread
    Arrow, // a box is open while the library still holds the thread
};

class FormView {
public:
    virtual ~FormView() = default;

    // The controls' texts as they stand now.
    virtual std::string ComPortText() = 0;
    virtual std::string SaleAmtText() = 0;

    // Replaces the whole content of Mem_Log.
    virtual void SetMemoText(const std::string &text) = 0;
    // Replaces the picture of Img_Sign: centred at its own size, clipped by
    // its pane. The view takes the decoded pixels over (a picture may be
    // 64 MiB): it keeps them, or what it draws from them, never both and a copy.
    virtual void ShowPicture(bitmap::BitmapImage picture) = 0;

    // A modal box without an icon, one OK button, the program's name as its
    // caption; returns once the operator has closed it.
    virtual void ShowMessage(const std::string &text) = 0;
    // The toolkit's error report: the same box with the error icon.
    virtual void ReportError(const std::string &text) = 0;
    // The system's words for an error code (errno, or GetLastError() on Windows).
    virtual std::string SystemErrorText(int code) = 0;

    virtual void SetPointer(Pointer pointer) = 0;
    // Whether the wait cursor costs nothing before the first paint (it does
    // where the pointer is read from a cursor theme on disk).
    virtual bool WaitCursorAtStartUp() { return true; }
};

} // namespace ui
