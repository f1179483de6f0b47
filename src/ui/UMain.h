// The program's one window: the operator picks the COM port, initialises the
// pad, types the amount and asks for a signature; the sign data and the
// signature bitmap that come back are shown here.
#pragma once

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFMain : public QWidget {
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

    // The pad is initialised on the first activation only; the window gets
    // activated again after every message box and every switch of program.
    bool activatedOnce_ = false;
};
