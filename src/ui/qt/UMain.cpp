#include "UMain.h"

#include "HeldClose.h"
#include "MessageBoxes.h"
#include "SignBitmap.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

TFMain::TFMain(QWidget *parent) : QWidget(parent) {
    setupForm();
    form_ = std::make_unique<ui::MainForm>(static_cast<ui::FormView &>(*this));
    // Each control's click and Enter as the window description gives them.
    for (const ui::ControlEntry &entry : ui::FormControls()) {
        if (auto *button = qobject_cast<QPushButton *>(control(entry.id)); button != nullptr && entry.click != nullptr)
            connect(button, &QPushButton::clicked, this, [this, id = entry.id] { clicked(id); });
        if (entry.enter != ui::ControlId::FMain) control(entry.id)->installEventFilter(this);
    }
    // A close that Qt would drop while a box blocks the window is held.
    heldClose_ = std::make_unique<HeldCloseFilter>(*this, [this] { return !form_->CloseRequested(); });
}

TFMain::~TFMain() = default;

bool TFMain::event(QEvent *e) {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate) {
        // The frame a window manager puts around the window is known once it
        // is shown: the whole of it is kept on the screen.
        if (!framePlaced_) {
            framePlaced_ = true;
            const QSize frame = frameGeometry().size() - size();
            if (frame.width() > 0 || frame.height() > 0) {
                const int dpi = fittingDpi(frame);
                if (dpi != dpi_) layOutAt(dpi);
                placeOnScreen(size() + frame);
            }
        }
        form_->Activated();
        closeIfHeld();
    }
    return handled;
}

void TFMain::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    arrange();
}

// While a handler runs (a library call, a box open) the close waits for it;
// nothing is sent to the pad on the way out.
void TFMain::closeEvent(QCloseEvent *e) {
    if (form_ != nullptr && !form_->CloseRequested()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFMain::closeIfHeld() {
    if (form_->TakeHeldClose()) close();
}

// Return and keypad Enter press the button that the focused control names
// (a button itself, the amount box "서명요청"), as on a Windows form (Space
// already presses a focused button). A held key presses it once.
bool TFMain::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // From an input, the button Enter presses looks like the default one.
        const auto &entries = ui::FormControls();
        for (std::size_t i = 0; i < controls_.size(); ++i)
            if (controls_[i] == watched && entries[i].enter != entries[i].id)
                if (auto *button = qobject_cast<QPushButton *>(control(entries[i].enter)))
                    button->setDefault(e->type() == QEvent::FocusIn);
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
    const auto *key = static_cast<QKeyEvent *>(e);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, e);
    const auto &entries = ui::FormControls();
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == watched && !key->isAutoRepeat())
            if (auto *button = qobject_cast<QPushButton *>(control(entries[i].enter))) button->click();
    return true;
}

void TFMain::clicked(ui::ControlId id) {
    form_->Click(id);
    closeIfHeld();
}

void TFMain::FormActivate() {
    form_->FormActivate();
    closeIfHeld();
}

void TFMain::Btn_SignPadInitClick() {
    form_->Btn_SignPadInitClick();
    closeIfHeld();
}

void TFMain::Btn_SignReqClick() {
    form_->Btn_SignReqClick();
    closeIfHeld();
}

void TFMain::ShowData(const QString &Data) {
    form_->ShowData(Data.toStdString());
    closeIfHeld();
}

std::string TFMain::ComPortText() {
    return Com_ComPort->currentText().toStdString();
}

std::string TFMain::SaleAmtText() {
    return Edit_SaleAmt->text().toStdString();
}

void TFMain::SetMemoText(const std::string &text) {
    Mem_Log->setPlainText(QString::fromStdString(text));
}

void TFMain::ShowPicture(bitmap::BitmapImage picture) {
    // The old pixmap goes before the new one is made, and the new one is
    // drawn from the decoded pixels themselves: at most the decoded picture
    // and its pixmap at once, and the pixmap alone afterwards.
    Img_Sign->clear();
    const QImage pixels(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width, picture.height,
                        qsizetype(picture.width) * 4, QImage::Format_ARGB32);
    // Converted to the pixmap's own format once, into memory of its own,
    // which the pixmap then shares.
    Img_Sign->setPixmap(QPixmap::fromImage(pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}

void TFMain::ShowMessage(const std::string &text) {
    ui::ShowMessageBox(this, QString::fromStdString(text));
}

void TFMain::ReportError(const std::string &text) {
    ui::ReportError(this, QString::fromStdString(text));
}

std::string TFMain::SystemErrorText(int code) {
    return qt_error_string(code).toStdString();
}

void TFMain::SetPointer(ui::Pointer pointer) {
    const bool overridden = QGuiApplication::overrideCursor() != nullptr;
    switch (pointer) {
    case ui::Pointer::Usual:
        if (overridden) QGuiApplication::restoreOverrideCursor();
        break;
    case ui::Pointer::Wait:
    case ui::Pointer::Arrow: {
        const QCursor cursor(pointer == ui::Pointer::Wait ? Qt::WaitCursor : Qt::ArrowCursor);
        if (overridden)
            QGuiApplication::changeOverrideCursor(cursor);
        else
            QGuiApplication::setOverrideCursor(cursor);
        break;
    }
    }
}

// X11 and Wayland draw the pointer from a cursor theme on disk: the first
// wait cursor reads and decodes every frame of the theme's animation, some
// 7 % of the work the window does before its first library call. There
// the start-up initialisation goes without it (the window has only just
// appeared) and the buttons' calls load it when first clicked.
bool TFMain::WaitCursorAtStartUp() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"));
}
