#include "UMain.h"

#include "MessageBox.h"
#include "MessageBoxes.h"
#include "SignBitmap.h"
#include "USignPad.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

TFMain::TFMain(QWidget *parent) : QWidget(parent) {
    setupForm();
    signpad::SetMessageBox([this](const std::string &text) { ui::ShowMessageBox(this, QString::fromStdString(text)); });
    connect(Btn_SignReq, &QPushButton::clicked, this, &TFMain::Btn_SignReqClick);
    connect(Btn_SignPadInit, &QPushButton::clicked, this, &TFMain::Btn_SignPadInitClick);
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

void TFMain::FormActivate() {
    signpad::SignPadInit(Com_ComPort->currentText().toStdString());
}

void TFMain::Btn_SignPadInitClick() {
    if (signpad::SignPadInit(Com_ComPort->currentText().toStdString()))
        ui::ShowMessageBox(this, QStringLiteral("초기화 성공"));
}

void TFMain::Btn_SignReqClick() {
    std::string signData;
    if (signpad::SignPadRequest(Edit_SaleAmt->text().toStdString(), signData))
        ShowData(QString::fromStdString(signData));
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
