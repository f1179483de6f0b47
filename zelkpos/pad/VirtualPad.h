// The virtual pad's screen: the prompt and key legend as received, the
// signing area, the three keys named by CallPosSetKey, and a folded details
// area. It finishes with the result the library returns for the request.
#pragma once

#include "PadRecord.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SignArea;

struct PadSettings {
    PadRecord record;
    QString port;
    int confirmKey = 13;
    int cancelKey = 27;
    int correctKey = 8;
    QString path;
    int timeoutMs = 120000;
};

class VirtualPad : public QWidget {
    Q_OBJECT

public:
    // Results, as the library returns them.
    static constexpr int kConfirmed = 0;
    static constexpr int kCancelled = 1;
    static constexpr int kTimedOut = 7;

    explicit VirtualPad(const PadSettings &settings, QWidget *parent = nullptr);

    SignArea *signArea() const { return area_; }
    // The strokes in the bitmap's pixels (120 x 60), one line a stroke.
    QString strokesText() const;
    // The answer for the library (VirtualPadRun.h): the verdict, the strokes
    // when confirmed, then "end".
    QString answerText(int result) const;

    // Shows the pad in the middle of the screen, above other windows, with
    // or without a window manager.
    void showCentred();

signals:
    void finished(int result);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void confirm();
    void cancel();
    void correct();
    void finish(int result);
    // Opens or folds the details panel, keeping the pad within the screen.
    void showDetails(bool open);

    PadSettings settings_;
    SignArea *area_;
    QLabel *status_;
    QToolButton *detailsToggle_;
    QPlainTextEdit *details_;
    QTimer timeout_;
    bool finished_ = false;
};
