// The program's one window in Qt (Linux): it makes the controls that the
// window description (FormDescription.h) lists, forwards their events to the
// window's behaviour (MainForm.h) and shows what that asks it to.
#pragma once

#include "FormDescription.h"
#include "FormView.h"
#include "MainForm.h"

#include <QWidget>

#include <memory>
#include <vector>

class HeldCloseFilter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFMain : public QWidget, private ui::FormView {
    Q_OBJECT

public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    // The control the window description lists under that ID (the panels
    // among them); each also carries its name as its objectName.
    QWidget *control(ui::ControlId id) const;

    // The controls the window reads and shows.
    QPushButton *Btn_SignReq = nullptr;
    QComboBox *Com_ComPort = nullptr;
    QPushButton *Btn_SignPadInit = nullptr;
    QLineEdit *Edit_SaleAmt = nullptr;
    QLabel *Img_Sign = nullptr;
    QPlainTextEdit *Mem_Log = nullptr;

public slots:
    void Btn_SignReqClick();
    void ShowData(const QString &Data);
    void FormActivate();
    void Btn_SignPadInitClick();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void setupForm();
    void arrange();
    void placeOnScreen(QSize outer);
    int fittingDpi(QSize frame) const;
    void layOutAt(int dpi);
    // After each handler: a close held while it ran is carried out now.
    void closeIfHeld();
    // A click on a control of the window description.
    void clicked(ui::ControlId id);

    // ui::FormView
    std::string ComPortText() override;
    std::string SaleAmtText() override;
    void SetMemoText(const std::string &text) override;
    void ShowPicture(bitmap::BitmapImage picture) override;
    void ShowMessage(const std::string &text) override;
    void ReportError(const std::string &text) override;
    std::string SystemErrorText(int code) override;
    void SetPointer(ui::Pointer pointer) override;
    bool WaitCursorAtStartUp() override;

    std::vector<QWidget *> controls_; // FormControls()' order
    QSize arranged_;                  // the client size the controls were placed for
    bool framePlaced_ = false;
    int dpi_ = 96; // the dpi the form is laid out at: 96, or less to fit the screen
    std::unique_ptr<ui::MainForm> form_;
    std::unique_ptr<HeldCloseFilter> heldClose_;
};
