// The program's one window in Qt (Linux): it makes the controls that the
// window description (FormDescription.h) lists, forwards their events to the
// window's behaviour (MainForm.h) and shows what that asks it to.
#pragma once

#include "FormView.h"
#include "MainForm.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFMain : public QWidget, private ui::FormView {
    Q_OBJECT

public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    // Controls, in the order the window description declares them.
    QFrame *Panel26;
    QPushButton *Btn_SignReq;
    QComboBox *Com_ComPort;
    QLabel *Panel27;
    QLabel *Panel28;
    QPushButton *Btn_SignPadInit;
    QLineEdit *Edit_SaleAmt;
    QLabel *Panel1;
    QFrame *Panel5;
    QFrame *Panel8;
    QLabel *Img_Sign;
    QLabel *Panel6;
    QFrame *Panel9;
    QLabel *Panel7;
    QPlainTextEdit *Mem_Log;

public slots:
    void Btn_SignReqClick();
    void ShowData(const QString &Data);
    void FormActivate();
    void Btn_SignPadInitClick();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setupForm();

    // ui::FormView
    std::string ComPortText() override;
    std::string SaleAmtText() override;
    void SetMemoText(const std::string &text) override;
    void ShowPicture(const signpad::BitmapImage &picture) override;
    void ShowMessage(const std::string &text) override;
    void ReportError(const std::string &text) override;
    std::string SystemErrorText(int code) override;
    void SetPointer(ui::Pointer pointer) override;
    bool WaitCursorAtStartUp() override;

    std::unique_ptr<ui::MainForm> form_;
};
