// The yardsticks: a bare Qt Widgets window of SignPadTest's size that prints
// the mark (Mark.h) at its first activation and exits; empty, or with
// --korean one line of Korean text, which costs any program that shows it
// the font configuration and a Hangul font before its first paint.
// Activation, not the first show event: SignPadTest's start-up call must
// wait for it, and a show event comes before the window is even mapped.
#include "Mark.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace {

class Window : public QWidget {
protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::WindowActivate) PrintMarkAndExit();
        return QWidget::event(e);
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    Window window;
    window.resize(645, 247);
    if (argc > 1 && std::strcmp(argv[1], "--korean") == 0) {
        auto *line = new QLabel(QStringLiteral("사인패드 테스트 프로그램"), &window);
        (new QVBoxLayout(&window))->addWidget(line);
    }
    window.show();
    window.activateWindow(); // as SignPadTest does, for a display without a window manager
    return application.exec();
}
