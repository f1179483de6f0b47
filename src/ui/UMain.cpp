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
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

bool InitPad(const QString &comPort) {
    WaitCursor wait;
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
    InitPad(Com_ComPort->currentText());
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
