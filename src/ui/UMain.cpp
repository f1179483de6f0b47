#include "UMain.h"

#include "MessageBox.h"
#include "MessageBoxes.h"
#include "SignBitmap.h"
#include "USignPad.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The pointer shows that the library holds the window's one thread; a
// message box shown meanwhile has the arrow back (MessageBoxes.cpp).
class WaitCursor {
public:
    explicit WaitCursor(bool shown = true) : shown_(shown) {
        if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool shown_;
};

// X11 and Wayland draw the pointer from a cursor theme on disk: the first
// wait cursor reads and decodes every frame of the theme's animation, some
// 7 % of the work the window does before its first library call. There
// the start-up initialisation goes without it (the window has only just
// appeared) and the buttons' calls load it when first clicked. Windows and
// the others hand out their own cursor at once.
bool WaitCursorAtStartUp() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"));
}

bool InitPad(const QString &comPort, bool waitCursor = true) {
    WaitCursor wait(waitCursor);
    return signpad::SignPadInit(comPort.toStdString());
}

bool RequestSignature(const QString &saleAmt, std::string &signData) {
    WaitCursor wait;
    return signpad::SignPadRequest(saleAmt.toStdString(), signData);
}

} // namespace

TFMain::TFMain(QWidget *parent) : QWidget(parent) {
    setupForm();
    signpad::SetMessageBox([this](const std::string &text) { ui::ShowMessageBox(this, QString::fromStdString(text)); });
    connect(Btn_SignReq, &QPushButton::clicked, this, &TFMain::Btn_SignReqClick);
    connect(Btn_SignPadInit, &QPushButton::clicked, this, &TFMain::Btn_SignPadInitClick);
    Btn_SignReq->installEventFilter(this);
    Btn_SignPadInit->installEventFilter(this);
}

TFMain::~TFMain() {
    signpad::SetMessageBox(nullptr); // the boxes belong to this window
}

bool TFMain::event(QEvent *e) {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate && !activatedOnce_) {
        activatedOnce_ = true;
        FormActivate();
    }
    return handled;
}

// Return and keypad Enter press the focused button, as on a Windows form
// (Space already does). A held key presses it once.
bool TFMain::eventFilter(QObject *watched, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
    const auto *key = static_cast<QKeyEvent *>(e);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, e);
    if (!key->isAutoRepeat()) static_cast<QPushButton *>(watched)->click();
    return true;
}

void TFMain::FormActivate() {
    InitPad(Com_ComPort->currentText(), WaitCursorAtStartUp());
}

void TFMain::Btn_SignPadInitClick() {
    if (InitPad(Com_ComPort->currentText())) ui::ShowMessageBox(this, QStringLiteral("초기화 성공"));
}

void TFMain::Btn_SignReqClick() {
    std::string signData;
    if (RequestSignature(Edit_SaleAmt->text(), signData)) ShowData(QString::fromStdString(signData));
}

void TFMain::ShowData(const QString &Data) {
    QString text = Data;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Mem_Log->setPlainText(text + QLatin1Char('\n'));

    // The path stays bytes: a directory name that is not valid text still opens.
    const std::string path = signpad::SignBitmapPath();
    QString error;
    const QImage picture = ui::ReadSignBitmap(path, &error);
    if (picture.isNull()) {
        ui::ReportError(this, QStringLiteral("%1: %2").arg(QString::fromStdString(path), error));
        return;
    }
    Img_Sign->setPixmap(QPixmap::fromImage(picture));
}
