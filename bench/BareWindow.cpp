// The yardstick: a bare Qt Widgets window that prints the wall-clock time
// (ns) of its first show event and exits.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

class Window : public QWidget {
protected:
    void showEvent(QShowEvent *) override {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        _exit(0);
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    Window window;
    window.resize(645, 247);
    window.show();
    return application.exec();
}
