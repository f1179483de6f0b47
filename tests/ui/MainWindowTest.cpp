// The window against the recording fake library, on any Qt platform
// (offscreen in CI; some cases also on X11, under Xvfb): its controls as
// the window description lists them, start-up, the handlers, the message
// boxes, a close asked while a handler runs (also by another program, on
// X11) and where the window opens on a screen.
#include "BitmapBuilder.h"
#include "DesignPlaces.h"
#include "FakeZelkpos.h"
#include "FormDescription.h"
#include "UMain.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    int buttons;
    Qt::CursorShape cursor; // the pointer over the box; BlankCursor for none set
};

// Closes every modal message box that opens, with the Enter key as an
// operator would, and keeps what it showed.
class BoxCloser : public QObject {
public:
    BoxCloser() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            const QCursor *cursor = QGuiApplication::overrideCursor();
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
                             cursor ? cursor->shape() : Qt::BlankCursor});
            QTest::keyClick(box, Qt::Key_Enter);
        });
        timer_.start();
    }
    QList<Box> boxes;

private:
    QTimer timer_;
};

// The port of each initialisation the library was sent.
QStringList InitPorts() {
    QStringList ports;
    for (const std::string &port : fake::InitPorts()) ports << QString::fromStdString(port);
    return ports;
}

QString BitmapPath() {
    return QDir::current().filePath(QStringLiteral("SignData/서명이미지.bmp"));
}

// Makes what a row of unreadableBitmapIsReported names at the bitmap's path.
bool MakeAtBitmapPath(const QString &what) {
    const QString path = BitmapPath();
    const QByteArray strokes = testbmp::Bitmap(testbmp::Strokes(40, 20), testbmp::Kind::Bits24);
    auto write = [&](const QByteArray &content, qint64 size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.resize(size);
    };
    const QByteArray claims = testbmp::With32(testbmp::With32(strokes, 18, 60000), 22, 50000);
    QByteArray overflowing = testbmp::With32(testbmp::With32(strokes, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF);
    overflowing[28] = 32;
    const qint64 giant = qint64(1200) << 20; // sparse: a few KB on disk
    if (what == "missing") return true;
    if (what == "empty") return write({}, 0);
    if (what == "not a bitmap") return write("GIF89a not a bitmap at all", 26);
    if (what == "truncated header") return write(strokes.left(30), 30);
    if (what == "truncated rows") return write(strokes, strokes.size() - 7);
    if (what == "sparse giant") return write(claims, giant);
    if (what == "sparse beyond its headers") return write(strokes, giant);
    if (what == "overflowing headers") return write(overflowing, overflowing.size());
    if (what == "directory") return QDir().mkdir(path);
#ifdef Q_OS_UNIX
    const QByteArray bytes = QFile::encodeName(path);
    if (what == "FIFO") return ::mkfifo(bytes.constData(), 0600) == 0;
    if (what == "link to /dev/zero") return ::symlink("/dev/zero", bytes.constData()) == 0;
#endif
    return false;
}

// How far resident memory rose above its level at the start while action
// ran, in KiB; -1 where the system cannot tell (Linux resets the peak).
long PeakGrowthKiB(const std::function<void()> &action) {
    auto status = [](const char *field) {
        std::ifstream in("/proc/self/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
        return -1L;
    };
    std::ofstream reset("/proc/self/clear_refs");
    if (!(reset << "5" << std::flush)) {
        action();
        return -1;
    }
    const long before = status("VmRSS:");
    action();
    return status("VmHWM:") - before;
}

// Counts the X11 client messages the program receives (a close asked by
// another program among them), before the window sees them.
class ClientMessages : public QAbstractNativeEventFilter {
public:
    ClientMessages() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~ClientMessages() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        const int kClientMessage = 33; // the X protocol's event code
        if (type == "xcb_generic_event_t" && (static_cast<const unsigned char *>(message)[0] & 0x7F) == kClientMessage)
            ++count;
        return false;
    }
    int count = 0;
};

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && !QStringLiteral(X11_CLOSE).isEmpty();
}

QImage TestPicture() {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 40; ++x) picture.setPixel(x, 10, qRgb(0, 0, 0));
    return picture;
}

} // namespace

Q_DECLARE_METATYPE(testbmp::Kind)

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString previous_;
    std::unique_ptr<TFMain> window_;
    std::unique_ptr<BoxCloser> closer_;

    // As the program's entry starts it.
    void start() {
        window_ = std::make_unique<TFMain>();
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    template <typename T> T *control(const char *name) {
        return window_->findChild<T *>(QLatin1String(name));
    }

    // Asks the window to close as `by` says: "the program" (a QCloseEvent,
    // as a session's end or closeAllWindows() sends it), or "another
    // program" (the window manager's close message, from a process of its
    // own); returns once the window has been asked. False when it could
    // not be asked.
    bool askClose(const QString &by) {
        if (by == "the program") {
            window_->close();
            return true;
        }
        const ClientMessages seen;
        const int status = QProcess::execute(QStringLiteral(X11_CLOSE), {QString::number(window_->winId())});
        // The sender waited for the server's answer: the message is on its way.
        return status == 0 && QTest::qWaitFor([&] { return seen.count > 0; }, 5000);
    }

    struct HeldClose {
        QString box;             // the box open when the close was asked
        bool asked = false;
        bool shownWhileOpen = false; // the window, when the box was closed
        std::size_t calls = 0;   // the library calls when the close was asked
    };

    // Runs handler, which opens a box; while the box is open asks the close
    // and keeps the box open a while longer, then closes it with Enter.
    HeldClose closeWhileABoxIsOpen(const std::function<void()> &handler, const QString &by) {
        closer_.reset();
        HeldClose seen;
        bool askedOnce = false;
        QElapsedTimer since;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            if (!askedOnce) {
                askedOnce = true;
                seen.box = box->text();
                seen.calls = fake::Calls().size();
                seen.asked = askClose(by);
                since.start();
                return;
            }
            if (since.elapsed() < 200) return; // the close is met while the box is open
            seen.shownWhileOpen = window_->isVisible();
            QTest::keyClick(box, Qt::Key_Enter);
        });
        poll.start(10);
        handler();
        QTest::qWaitFor([&] { return !window_->isVisible(); }, 5000);
        return seen;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    void cleanupTestCase() { QDir::setCurrent(previous_); }

    void init() {
        fake::Reset();
        QDir(QStringLiteral("SignData")).removeRecursively();
        closer_ = std::make_unique<BoxCloser>();
        start();
    }
    void cleanup() {
        QDir::setCurrent(dir_.path());
        window_.reset();
        closer_.reset();
    }

    // Every control of the window description, as the description has it:
    // a widget of its kind's class, in its parent, at its place, with its
    // text, its role's font and what a screen reader calls it.
    void everyControlOfTheDescription() {
        const std::map<ui::ControlKind, QString> classes = {
            {ui::ControlKind::Panel, "QFrame"},         {ui::ControlKind::CaptionPanel, "QLabel"},
            {ui::ControlKind::LabelPanel, "QLabel"},    {ui::ControlKind::Button, "QPushButton"},
            {ui::ControlKind::ComboBox, "QComboBox"},   {ui::ControlKind::Edit, "QLineEdit"},
            {ui::ControlKind::Memo, "QPlainTextEdit"},  {ui::ControlKind::Image, "QLabel"}};
        struct Look {
            int pixels;
            bool bold;
        };
        const std::map<ui::FontRole, Look> fonts = {
            {ui::FontRole::Form, {11, false}}, {ui::FontRole::Bold, {11, true}}, {ui::FontRole::Caption, {13, true}}};
        // The inputs and the panes are called by the label beside or above them.
        const std::map<QString, QString> labelled = {
            {"Com_ComPort", "COM PORT"}, {"Edit_SaleAmt", "요청금액"}, {"Mem_Log", "Data"}, {"Img_Sign", "Image"}};
        QCOMPARE(window_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        for (const ui::ControlEntry &entry : ui::FormControls()) {
            const QString name = QLatin1String(entry.name);
            QWidget *widget = window_->findChild<QWidget *>(name);
            QVERIFY2(widget != nullptr, entry.name);
            QCOMPARE(widget, window_->control(entry.id));
            QCOMPARE(widget->metaObject()->className(), classes.at(entry.kind));
            if (entry.parent == ui::ControlId::FMain)
                QCOMPARE(widget->parentWidget(), window_.get());
            else
                QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(ui::FormControl(entry.parent).name));
            const ui::Rect r = design::Place(entry.id);
            QCOMPARE(widget->geometry(), QRect(r.left, r.top, r.width, r.height));
            QVERIFY(widget->isVisible());
            QString shown;
            if (auto *label = qobject_cast<QLabel *>(widget)) shown = label->text();
            if (auto *button = qobject_cast<QPushButton *>(widget)) shown = button->text();
            if (auto *combo = qobject_cast<QComboBox *>(widget)) shown = combo->currentText();
            if (auto *edit = qobject_cast<QLineEdit *>(widget)) shown = edit->text();
            if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) shown = memo->toPlainText();
            QCOMPARE(shown, QString::fromUtf8(entry.text));
            QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(widget->font().pixelSize(), fonts.at(entry.font).pixels);
            QCOMPARE(widget->font().bold(), fonts.at(entry.font).bold);
            const QString said = labelled.count(name) ? labelled.at(name) : shown;
            QCOMPARE(widget->accessibleName(), said);
        }
    }

    void windowAndLook() {
        QCOMPARE(window_->objectName(), QStringLiteral("FMain"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("ZELK 사인패드 테스트 프로그램"));
        QCOMPARE(window_->size(), QSize(645, 247));
        QCOMPARE(window_->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(window_->font().pixelSize(), 11);
        QCOMPARE(window_->palette().color(QPalette::Window), window_->palette().color(QPalette::Button));
        for (const char *caption : {"Panel28", "Panel7", "Panel6"})
            QCOMPARE(control<QLabel>(caption)->alignment(), Qt::AlignCenter);
        for (const char *label : {"Panel27", "Panel1"}) {
            QCOMPARE(control<QLabel>(label)->backgroundRole(), QPalette::Highlight);
            QCOMPARE(control<QLabel>(label)->frameShape(), QFrame::Box);
            // A dark single border around the highlight colour, on every side.
            const QImage shown = control<QLabel>(label)->grab().toImage();
            const QColor inside = shown.pixelColor(3, 3);
            QCOMPARE(inside, control<QLabel>(label)->palette().color(QPalette::Highlight));
            for (const QPoint edge : {QPoint(0, 10), QPoint(77, 10), QPoint(40, 0), QPoint(40, 20)}) {
                const QColor border = shown.pixelColor(edge);
                QVERIFY2(border.lightness() < 64 && border.lightness() < inside.lightness(),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(border.name()).arg(edge.x()).arg(edge.y())));
            }
        }
        auto *combo = control<QComboBox>("Com_ComPort");
        QVERIFY(combo->isEditable());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        QCOMPARE(items, QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
        auto *memo = control<QPlainTextEdit>("Mem_Log");
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!memo->isReadOnly());
        auto *image = control<QLabel>("Img_Sign");
        QCOMPARE(image->alignment(), Qt::AlignCenter);
        QVERIFY(!image->hasScaledContents());
        QVERIFY(image->pixmap().isNull());
    }

    // The raised panels draw their own edge, a raised panel's: the palette's
    // light colour along the top and left, its dark colour along the bottom
    // and right (the corners top right and bottom left dark), around
    // contents inset as a raised frame's would be.
    void raisedPanelsDrawnAsTheStyleDraws() {
        for (const char *name : {"Panel28", "Panel26", "Panel5", "Panel9", "Panel8", "Panel7", "Panel6"}) {
            auto *panel = control<QFrame>(name);
            QVERIFY2(panel != nullptr, name);
            QCOMPARE(panel->contentsRect(), panel->rect().adjusted(1, 1, -1, -1));
            const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb light = panel->palette().color(QPalette::Light).rgb();
            const QRgb dark = panel->palette().color(QPalette::Dark).rgb();
            QVERIFY(light != dark);
            const int w = panel->width(), h = panel->height();
            const auto expected = [&](int x, int y) { return (x == w - 1 || y == h - 1) ? dark : light; };
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; y += (x == 0 || x == w - 1) ? 1 : h - 1)
                    QVERIFY2(shown.pixel(x, y) == expected(x, y),
                             qPrintable(QStringLiteral("%1 at %2,%3").arg(QLatin1String(name)).arg(x).arg(y)));
        }
    }

    // The form's font stands in as the application's only while the
    // controls are made: boxes and windows made later have the usual one.
    void applicationFontKeptOnceTheFormIsMade() {
        const QFont usual = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QVERIFY(usual != window_->font());
        QCOMPARE(QApplication::font(), usual);
        TFMain another;
        QCOMPARE(QApplication::font(), usual);
        QCOMPARE(QMessageBox().font(), usual);
        QCOMPARE(another.findChild<QComboBox *>(QStringLiteral("Com_ComPort"))->lineEdit()->font(), another.font());
    }

    // The two label panels wear the form's highlight in every colour group:
    // a message box open over the window leaves it inactive, and a style
    // (Windows' among them) gives the inactive group a pale highlight.
    void labelPanelsKeepTheirColourWhileInactive() {
        // Windows' colours: its accent as the highlight, near white for an
        // inactive window's.
        struct RestorePalette {
            QPalette saved = QApplication::palette();
            ~RestorePalette() { QApplication::setPalette(saved); }
        } restore;
        const QColor highlight(48, 150, 250);
        QPalette windows = QApplication::palette();
        windows.setColor(QPalette::Active, QPalette::Highlight, highlight);
        windows.setColor(QPalette::Inactive, QPalette::Highlight, QColor(245, 245, 245));
        QApplication::setPalette(windows);
        window_.reset();
        fake::Reset();
        start();

        const QPalette form = window_->palette();
        QCOMPARE(form.color(QPalette::Active, QPalette::Highlight), highlight);
        for (const char *label : {"Panel27", "Panel1"}) {
            const QPalette colours = control<QLabel>(label)->palette();
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                QCOMPARE(colours.color(group, QPalette::Highlight), form.color(QPalette::Active, QPalette::Highlight));
                QCOMPARE(colours.color(group, QPalette::HighlightedText),
                         form.color(QPalette::Active, QPalette::HighlightedText));
            }
        }

        // As drawn while the window's own box is open: the box has the
        // activation, the panels their colour.
        closer_.reset();
        bool windowInactive = false;
        QList<QColor> shown;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            if (QApplication::activeWindow() != box && waited.elapsed() < 5000) return; // not yet activated
            windowInactive = !window_->isActiveWindow();
            for (const char *label : {"Panel27", "Panel1"})
                shown << control<QLabel>(label)->grab().toImage().pixelColor(3, 3);
            QTest::keyClick(box, Qt::Key_Enter);
        });
        poll.start(5);
        control<QPushButton>("Btn_SignPadInit")->click(); // "초기화 성공", modal
        QVERIFY(windowInactive);
        QCOMPARE(shown, QList<QColor>({highlight, highlight}));
    }

    // Every control where the description's alignments put it; the window
    // goes no smaller than its controls need.
    void resizeMovesOnlyAlignedControls() {
        window_->resize(800, 400);
        QTRY_COMPARE(control<QFrame>("Panel5")->geometry(), QRect(0, 81, 800, 319));
        QCOMPARE(control<QFrame>("Panel9")->width(), 520);
        QCOMPARE(control<QFrame>("Panel8")->geometry(), QRect(521, 1, 278, 317));
        QCOMPARE(control<QPushButton>("Btn_SignReq")->geometry(), QRect(522, 32, 119, 23));
        const std::vector<ui::Rect> places = ui::Arrange({800, 400});
        for (std::size_t i = 0; i < places.size(); ++i) {
            const ui::Rect &r = places[i];
            QCOMPARE(window_->control(ui::FormControls()[i].id)->geometry(), QRect(r.left, r.top, r.width, r.height));
        }
        window_->resize(300, 100);
        QTRY_COMPARE(window_->size(), QSize(645, 150));
        QCOMPARE(control<QFrame>("Panel5")->geometry(), QRect(0, 81, 645, 69));
    }

    void focusStartsOnSignRequestAndCycles() {
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("Btn_SignReq"));
        const QStringList cycle = {"Com_ComPort", "Btn_SignPadInit", "Edit_SaleAmt", "Mem_Log", "Btn_SignReq"};
        for (const QString &next : cycle) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // The combo box's edit line stands for the combo box.
            if (qobject_cast<QComboBox *>(focus->parentWidget())) focus = focus->parentWidget();
            QCOMPARE(focus->objectName(), next);
        }
        for (const char *name : {"Panel26", "Panel27", "Panel28", "Panel1", "Panel5", "Img_Sign"})
            QCOMPARE(control<QWidget>(name)->focusPolicy(), Qt::NoFocus);
    }

    // Return and keypad Enter press the focused button, as Space does; at
    // start the focus is on "서명요청", so Return asks for a signature.
    void returnAndEnterPressTheFocusedButton() {
        QDir().mkdir(QStringLiteral("SignData"));
        QVERIFY(TestPicture().save(BitmapPath(), "BMP"));
        fake::Script(0, std::string("DATA\0", 5));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fake::Calls().back().code, 232);
        QCOMPARE(control<QPlainTextEdit>("Mem_Log")->toPlainText(), QStringLiteral("DATA\n"));

        auto *init = control<QPushButton>("Btn_SignPadInit");
        init->setFocus();
        QTest::keyClick(init, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(InitPorts(), QStringList({"3", "3"}));
        QCOMPARE(closer_->boxes.size(), 1);
        QCOMPARE(closer_->boxes[0].text, QStringLiteral("초기화 성공"));
        // A held key presses once, not once per repeat.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(init, &repeat);
        QCOMPARE(InitPorts().size(), 2);
        QTest::keyClick(init, Qt::Key_Space);
        QCOMPARE(InitPorts().size(), 3);
    }

    // A wait cursor while the library holds the thread; the arrow over a
    // message box shown meanwhile; nothing left behind afterwards.
    void waitCursorDuringLibraryCalls() {
        QList<Qt::CursorShape> during;
        fake::DuringTransaction([&] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            during << (cursor ? cursor->shape() : Qt::BlankCursor);
        });
        fake::Script(-1);
        control<QPushButton>("Btn_SignPadInit")->click();
        fake::Script(1);
        control<QPushButton>("Btn_SignReq")->click();
        QCOMPARE(during, QList<Qt::CursorShape>({Qt::WaitCursor, Qt::WaitCursor}));
        QCOMPARE(closer_->boxes.size(), 2);
        QCOMPARE(closer_->boxes[0].cursor, Qt::ArrowCursor);
        QCOMPARE(closer_->boxes[1].cursor, Qt::ArrowCursor);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        for (const char *name : {"Btn_SignReq", "Btn_SignPadInit", "Com_ComPort", "Edit_SaleAmt", "Mem_Log"})
            QVERIFY(control<QWidget>(name)->isEnabled());
    }

    // The start-up call's pointer: the wait cursor where the platform has
    // one at hand; none where it would first read a cursor theme from disk
    // (X11, Wayland: run under Xvfb too), while the buttons' calls show it
    // there as well.
    void startUpWaitCursorWhereItIsCheap() {
        window_.reset();
        fake::Reset();
        QList<Qt::CursorShape> during;
        fake::DuringTransaction([&] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            during << (cursor ? cursor->shape() : Qt::BlankCursor);
        });
        start();
        control<QPushButton>("Btn_SignPadInit")->click();
        const QString platform = QGuiApplication::platformName();
        const bool theme = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
        QCOMPARE(during, QList<Qt::CursorShape>({theme ? Qt::BlankCursor : Qt::WaitCursor, Qt::WaitCursor}));
        QCOMPARE(InitPorts(), QStringList({"3", "3"}));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void startUpInitialisesOnceOnPort3() {
        QCOMPARE(InitPorts(), QStringList{"3"});
        QVERIFY(closer_->boxes.isEmpty());

        // Another window of the program, then back: no second initialisation.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // A failure box closed over the window: not again either.
        fake::Script(-1);
        control<QPushButton>("Btn_SignPadInit")->click();
        QTRY_COMPARE(closer_->boxes.size(), 1);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCOMPARE(InitPorts(), QStringList({"3", "3"}));
        QCOMPARE(closer_->boxes[0].text, QStringLiteral("초기화 오류!!\n기타오류!"));
    }

    void initButtonUsesThePortAsItStands_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("emptied") << "" << "1";
        QTest::newRow("by hand") << "12" << "12";
        QTest::newRow("item") << "7" << "7";
    }

    void initButtonUsesThePortAsItStands() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        control<QComboBox>("Com_ComPort")->setEditText(typed);
        control<QPushButton>("Btn_SignPadInit")->click();
        QCOMPARE(InitPorts(), QStringList({"3", sent}));
        QCOMPARE(closer_->boxes.size(), 1);
        const Box box = closer_->boxes[0];
        QCOMPARE(box.text, QStringLiteral("초기화 성공"));
        QCOMPARE(box.title, QStringLiteral("ui_tests")); // the executable's name
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, 1);
    }

    // A close asked while a box of a handler is open waits for the handler,
    // then the window closes as usual; nothing more goes to the library.
    void closeAskedWhileABoxIsOpenWaitsForIt_data() {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("by");
        for (const char *by : {"the program", "another program"}) {
            QTest::addRow("start-up failure, %s", by) << "start-up failure" << by;
            QTest::addRow("initialised, %s", by) << "initialised" << by;
            QTest::addRow("cancelled signature, %s", by) << "cancelled signature" << by;
        }
    }

    void closeAskedWhileABoxIsOpenWaitsForIt() {
        QFETCH(QString, handler);
        QFETCH(QString, by);
        if (by == "another program" && !OnX11()) QSKIP("the window manager's close message is X11's (and needs x11_close)");
        std::function<void()> run;
        QString box;
        if (handler == "start-up failure") {
            window_.reset();
            fake::Reset();
            fake::Script(-1);
            run = [this] {
                window_ = std::make_unique<TFMain>();
                window_->show();
                window_->activateWindow();
            };
            box = QStringLiteral("초기화 오류!!\n기타오류!");
        } else if (handler == "initialised") {
            run = [this] { control<QPushButton>("Btn_SignPadInit")->click(); };
            box = QStringLiteral("초기화 성공");
        } else {
            fake::Script(1);
            run = [this] { control<QPushButton>("Btn_SignReq")->click(); };
            box = QStringLiteral("서명이 취소되었습니다!!");
        }
        const HeldClose seen = closeWhileABoxIsOpen(run, by);
        QCOMPARE(seen.box, box);
        QVERIFY(seen.asked);
        QVERIFY2(seen.shownWhileOpen, "the window closed under its open box");
        QVERIFY2(!window_->isVisible(), "the close was lost");
        QCOMPARE(fake::Calls().size(), seen.calls);
    }

    // The same while the library holds the call and keeps the window's
    // events flowing meanwhile (as a library that waits in a message loop).
    void closeAskedDuringALibraryCallWaitsForIt_data() {
        QTest::addColumn<QString>("by");
        QTest::newRow("the program") << "the program";
        QTest::newRow("another program") << "another program";
    }

    void closeAskedDuringALibraryCallWaitsForIt() {
        QFETCH(QString, by);
        if (by == "another program" && !OnX11()) QSKIP("the window manager's close message is X11's (and needs x11_close)");
        bool asked = false, shownDuring = false;
        fake::DuringTransaction([&] {
            asked = askClose(by);
            QTest::qWait(200);
            shownDuring = window_->isVisible();
        });
        control<QPushButton>("Btn_SignPadInit")->click();
        fake::DuringTransaction({});
        QVERIFY(asked);
        QVERIFY2(shownDuring, "the window closed under the library call");
        QCOMPARE(closer_->boxes.size(), 1);
        QCOMPARE(closer_->boxes[0].text, QStringLiteral("초기화 성공"));
        QTRY_VERIFY2(!window_->isVisible(), "the close was lost");
        QCOMPARE(InitPorts(), QStringList({"3", "3"}));
    }

    // A library that keeps the window's events flowing while it waits for
    // the pad: clicks on both buttons, again and again, start no second
    // request; a close asked meanwhile, then a click 0.3 s after the call
    // (the window system's queue), sends nothing more to the library.
    void oneRequestAtATimeWhateverTheLibraryLetsThrough_data() {
        QTest::addColumn<QString>("by");
        QTest::newRow("the program") << "the program";
        QTest::newRow("another program") << "another program";
    }

    void oneRequestAtATimeWhateverTheLibraryLetsThrough() {
        QFETCH(QString, by);
        if (by == "another program" && !OnX11()) QSKIP("the window manager's close message is X11's (and needs x11_close)");
        auto *request = control<QPushButton>("Btn_SignReq");
        auto *init = control<QPushButton>("Btn_SignPadInit");
        int depth = 0, deepest = 0;
        fake::DuringTransaction([&] {
            deepest = std::max(deepest, ++depth);
            for (int i = 0; i < 3; ++i) {
                QTest::mouseClick(request, Qt::LeftButton);
                QTest::mouseClick(init, Qt::LeftButton);
                QTest::keyClick(request, Qt::Key_Return);
                QCoreApplication::processEvents();
            }
            --depth;
        });
        fake::Script(1);
        request->click();
        QCOMPARE(deepest, 1);
        QCOMPARE(fake::Calls().back().code, 232);
        QCOMPARE(closer_->boxes.size(), 1); // one cancel, no stacked boxes
        const int requests = std::count_if(fake::Calls().begin(), fake::Calls().end(),
                                           [](const fake::Call &c) { return c.code == 232; });
        QCOMPARE(requests, 1);

        // A close during the next signature, a click after it.
        fake::DuringTransaction([&] {
            QVERIFY(askClose(by));
            QTest::qWait(200);
        });
        fake::Script(1);
        QTimer::singleShot(300, request, [request] { QTest::mouseClick(request, Qt::LeftButton); });
        QTimer::singleShot(320, init, [init] { init->click(); });
        request->click();
        fake::DuringTransaction({});
        const std::size_t calls = fake::Calls().size();
        QTest::qWait(500);
        QCOMPARE(fake::Calls().size(), calls);
        QTRY_VERIFY2(!window_->isVisible(), "the close was lost");
    }

    // A text pasted into the amount box is taken whole: a line break in it
    // is refused by the link's box for a control character, nothing sent.
    void pastedTextIsTakenWhole() {
        auto *amount = control<QLineEdit>("Edit_SaleAmt");
        QGuiApplication::clipboard()->setText(QStringLiteral("10\n04"));
        amount->clear();
        amount->paste();
        const std::size_t calls = fake::Calls().size();
        control<QPushButton>("Btn_SignReq")->click();
        QCOMPARE(closer_->boxes.size(), 1);
        QVERIFY2(closer_->boxes[0].text.contains(QStringLiteral("제어문자")), qPrintable(closer_->boxes[0].text));
        QVERIFY(std::none_of(fake::Calls().begin() + calls, fake::Calls().end(),
                             [](const fake::Call &c) { return c.entry == fake::Entry::Trans; }));
    }

    // Enter in the amount box asks for the signature, and "서명요청" shows
    // as the default button while the box has the focus.
    void enterInTheAmountBoxRequestsTheSignature() {
        auto *amount = control<QLineEdit>("Edit_SaleAmt");
        auto *request = control<QPushButton>("Btn_SignReq");
        amount->setFocus();
        QTRY_VERIFY(amount->hasFocus());
        QVERIFY(request->isDefault());
        fake::Script(1);
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(fake::Calls().back().code, 232);
        QCOMPARE(closer_->boxes.size(), 1);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(amount, &repeat);
        QCOMPARE(closer_->boxes.size(), 1);
        control<QComboBox>("Com_ComPort")->setFocus();
        QTRY_VERIFY(!request->isDefault());
    }

    // The whole window lies in the work area of its screen: at its designed
    // place where it fits there, else moved in as far as needed (on an
    // 800 x 600 screen to the right edge, its top kept).
    void wholeWindowOnTheScreen() {
        const QRect work = window_->screen()->availableGeometry();
        const QSize frame = window_->frameGeometry().size();
        QPoint expected(367, 306);
        if (expected.x() + frame.width() > work.right() + 1) expected.setX(work.right() + 1 - frame.width());
        if (expected.y() + frame.height() > work.bottom() + 1) expected.setY(work.bottom() + 1 - frame.height());
        if (work.size() == QSize(800, 600)) QCOMPARE(expected, QPoint(800 - frame.width(), 306));
        QTRY_COMPARE(window_->frameGeometry().topLeft(), expected);
        QVERIFY2(work.contains(window_->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window_->frameGeometry().x())
                                .arg(window_->frameGeometry().y())
                                .arg(window_->frameGeometry().width())
                                .arg(window_->frameGeometry().height())));
        // Laid out smaller where the design does not fit, never cut: every
        // control whole inside its parent, each caption whole in its
        // control, the form's font 8 of the screen's pixels or more.
        const qreal ratio = window_->screen()->devicePixelRatio();
        QVERIFY2(window_->font().pixelSize() * ratio >= 8, qPrintable(QString::number(window_->font().pixelSize())));
        for (const ui::ControlEntry &entry : ui::FormControls()) {
            QWidget *widget = window_->control(entry.id);
            const QRect room = widget->parentWidget()->rect();
            QVERIFY2(room.contains(widget->geometry()) && !widget->geometry().isEmpty(),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                    .arg(entry.name)
                                    .arg(widget->x())
                                    .arg(widget->y())
                                    .arg(widget->width())
                                    .arg(widget->height())
                                    .arg(room.width())
                                    .arg(room.height())));
            const QString text = QString::fromUtf8(entry.text);
            if (entry.kind == ui::ControlKind::Button || entry.kind == ui::ControlKind::LabelPanel ||
                entry.kind == ui::ControlKind::CaptionPanel)
                QVERIFY2(widget->fontMetrics().horizontalAdvance(text) <= widget->width() &&
                             widget->fontMetrics().height() <= widget->height(),
                         entry.name);
            // The port box's field, beside its drop-down button, shows the port.
            if (entry.kind == ui::ControlKind::ComboBox) {
                const QLineEdit *field = qobject_cast<QComboBox *>(widget)->lineEdit();
                QVERIFY2(field->fontMetrics().horizontalAdvance(text) + 4 <= field->width(),
                         qPrintable(QStringLiteral("%1's field %2 pixels wide").arg(entry.name).arg(field->width())));
            }
        }
    }

    void successfulRequestReplacesMemoAndShowsPicture() {
        QDir().mkdir(QStringLiteral("SignData"));
        QVERIFY(TestPicture().save(BitmapPath(), "BMP"));
        control<QPlainTextEdit>("Mem_Log")->setPlainText(QStringLiteral("earlier\nlines"));
        control<QLineEdit>("Edit_SaleAmt")->setText(QStringLiteral("2500"));
        fake::Script(0, std::string("\xB1\xDD\xBE\xD7:2500\r\nSIGN", 15)); // "금액:2500" CR LF "SIGN"
        control<QPushButton>("Btn_SignReq")->click();

        QCOMPARE(fake::Calls().back().request.substr(0, 5), std::string("2500\x1C"));
        QCOMPARE(control<QPlainTextEdit>("Mem_Log")->toPlainText(), QStringLiteral("금액:2500\nSIGN\n"));
        const QPixmap shown = control<QLabel>("Img_Sign")->pixmap();
        QCOMPARE(shown.size(), QSize(40, 20));
        QCOMPARE(shown.toImage().pixelColor(5, 10), QColor(Qt::black));
        QVERIFY(closer_->boxes.isEmpty());
    }

    // A picture of any size and kind shows centred at its own size, clipped
    // by the pane, and leaves the window's size and minimum size alone.
    void pictureNeverChangesTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<testbmp::Kind>("kind");
        QTest::addColumn<bool>("topDown");
        QTest::newRow("smaller, 24-bit") << QSize(40, 20) << testbmp::Kind::Bits24 << false;
        QTest::newRow("the pane's size, 8-bit") << QSize(121, 138) << testbmp::Kind::Bits8 << false;
        QTest::newRow("larger, 1-bit") << QSize(300, 200) << testbmp::Kind::Bits1 << false;
        QTest::newRow("wider, top-down 24-bit") << QSize(500, 30) << testbmp::Kind::Bits24 << true;
        QTest::newRow("taller, 8-bit") << QSize(21, 400) << testbmp::Kind::Bits8 << false;
    }

    void pictureNeverChangesTheWindow() {
        QFETCH(QSize, size);
        QFETCH(testbmp::Kind, kind);
        QFETCH(bool, topDown);
        const QSize minimum = window_->minimumSize();
        const QSize minimumHint = window_->minimumSizeHint();
        const QSize hint = window_->sizeHint();
        const QImage picture = testbmp::Strokes(size.width(), size.height());
        QDir().mkdir(QStringLiteral("SignData"));
        QFile file(BitmapPath());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(testbmp::Bitmap(picture, kind, topDown)) > 0);
        file.close();
        fake::Script(0, std::string("DATA\0", 5));
        control<QPushButton>("Btn_SignReq")->click();
        QVERIFY(closer_->boxes.isEmpty());

        auto *image = control<QLabel>("Img_Sign");
        QCOMPARE(image->pixmap().size(), size);
        // A layout request, if any, takes effect, and the window system's answer.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(window_->size(), QSize(645, 247));
        QCOMPARE(window_->minimumSize(), minimum);
        QCOMPARE(window_->minimumSizeHint(), minimumHint);
        QCOMPARE(window_->sizeHint(), hint);
        QCOMPARE(image->geometry(), QRect(1, 25, 121, 138));
        // What the pane shows is the picture's middle, pixel for pixel.
        const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint offset((121 - size.width()) / 2, (138 - size.height()) / 2);
        const QRect visible = QRect(offset, size).intersected(QRect(0, 0, 121, 138));
        QCOMPARE(shown.copy(visible), picture.copy(visible.translated(-offset)));
    }

    void cancelledRequestLeavesMemoAndPicture() {
        control<QPlainTextEdit>("Mem_Log")->setPlainText(QStringLiteral("kept"));
        control<QLabel>("Img_Sign")->setPixmap(QPixmap::fromImage(TestPicture()));
        const qint64 picture = control<QLabel>("Img_Sign")->pixmap().cacheKey();
        fake::Script(1);
        control<QPushButton>("Btn_SignReq")->click();
        QCOMPARE(closer_->boxes.size(), 1);
        QCOMPARE(closer_->boxes[0].text, QStringLiteral("서명이 취소되었습니다!!"));
        QCOMPARE(closer_->boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(control<QPlainTextEdit>("Mem_Log")->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(control<QLabel>("Img_Sign")->pixmap().cacheKey(), picture);
    }

    // The library call blocks the one thread, so a click made meanwhile
    // waits in the queue and becomes a request of its own afterwards.
    void secondClickDuringARequestWaitsItsTurn() {
        QDir().mkdir(QStringLiteral("SignData"));
        QVERIFY(TestPicture().save(BitmapPath(), "BMP"));
        int depth = 0, deepest = 0, requests = 0;
        auto *button = control<QPushButton>("Btn_SignReq");
        fake::DuringTransaction([&] {
            deepest = std::max(deepest, ++depth);
            if (++requests == 1) QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
            --depth;
        });
        fake::Script(0, std::string("FIRST\0", 6));
        fake::Script(0, std::string("SECOND\0", 7));
        button->click();
        QCOMPARE(control<QPlainTextEdit>("Mem_Log")->toPlainText(), QStringLiteral("FIRST\n"));
        QTRY_COMPARE(requests, 2);
        QCOMPARE(deepest, 1);
        QCOMPARE(control<QPlainTextEdit>("Mem_Log")->toPlainText(), QStringLiteral("SECOND\n"));
        QVERIFY(closer_->boxes.isEmpty());
    }

    // Whatever lies at the bitmap's path, the window reports it and goes on:
    // nothing blocks, nothing is read whole before its headers are checked.
    void unreadableBitmapIsReported_data() {
        QTest::addColumn<QString>("what");
        for (const char *what : {"missing", "empty", "not a bitmap", "truncated header", "truncated rows",
                                 "overflowing headers", "directory"})
            QTest::newRow(what) << what;
#ifdef Q_OS_UNIX
        // Files that are sparse here; elsewhere they would take their size on disk.
        for (const char *what : {"sparse giant", "sparse beyond its headers", "FIFO", "link to /dev/zero"})
            QTest::newRow(what) << what;
#endif
    }

    void unreadableBitmapIsReported() {
        QFETCH(QString, what);
        QDir().mkdir(QStringLiteral("SignData"));
        QVERIFY(MakeAtBitmapPath(what));
        control<QLabel>("Img_Sign")->setPixmap(QPixmap::fromImage(TestPicture()));
        const qint64 picture = control<QLabel>("Img_Sign")->pixmap().cacheKey();
        fake::Script(0, std::string("NEW\0", 4));
        const long growth = PeakGrowthKiB([&] { control<QPushButton>("Btn_SignReq")->click(); });

        QCOMPARE(closer_->boxes.size(), 1);
        QCOMPARE(closer_->boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(closer_->boxes[0].buttons, 1);
        QVERIFY2(closer_->boxes[0].text.startsWith(QDir::toNativeSeparators(BitmapPath()) + QStringLiteral(": ")),
                 qPrintable(closer_->boxes[0].text));
        QCOMPARE(control<QPlainTextEdit>("Mem_Log")->toPlainText(), QStringLiteral("NEW\n"));
        QCOMPARE(control<QLabel>("Img_Sign")->pixmap().cacheKey(), picture);
        QVERIFY2(growth >= 0, "the peak of resident memory could not be measured");
        QVERIFY2(growth < 16 * 1024, qPrintable(QStringLiteral("memory rose by %1 KiB").arg(growth)));
        // The program goes on: the next request works.
        if (QFileInfo(BitmapPath()).isDir()) QDir(BitmapPath()).removeRecursively();
        QFile::remove(BitmapPath());
        QVERIFY(TestPicture().save(BitmapPath(), "BMP"));
        control<QPushButton>("Btn_SignReq")->click();
        QCOMPARE(closer_->boxes.size(), 1);
        QVERIFY(control<QLabel>("Img_Sign")->pixmap().cacheKey() != picture);
    }

#ifdef Q_OS_UNIX
    // The library writes the bitmap under a current directory whose name is
    // not valid UTF-8 (a folder named in EUC-KR); the window finds it there.
    void bitmapInANonUtf8DirectoryIsShown() {
        const QByteArray folder = QFile::encodeName(dir_.path()) + "/\xBC\xAD\xB8\xED"; // "서명" in EUC-KR
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(::chdir(folder.constData()) == 0);
        QVERIFY(TestPicture().save(QStringLiteral("picture.bmp"), "BMP"));
        fake::Script(0, std::string("DATA\0", 5));
        control<QPushButton>("Btn_SignReq")->click(); // makes SignData, where the bitmap is missing
        QCOMPARE(closer_->boxes.size(), 1);
        QVERIFY(QFile::rename(QStringLiteral("picture.bmp"), QStringLiteral("SignData/서명이미지.bmp")));
        fake::Script(0, std::string("DATA\0", 5));
        control<QPushButton>("Btn_SignReq")->click();

        const QByteArray bitmap = folder + "/SignData/" + QFile::encodeName(QStringLiteral("서명이미지.bmp"));
        QCOMPARE(fake::Calls().back().entry, fake::Entry::Trans);
        const fake::Call &path = fake::Calls()[fake::Calls().size() - 2];
        const bool shown = control<QLabel>("Img_Sign")->pixmap().size() == QSize(40, 20);
        QVERIFY(::unlink(bitmap.constData()) == 0 && ::rmdir(folder + "/SignData") == 0 && ::rmdir(folder) == 0);
        QVERIFY(QDir::setCurrent(dir_.path()));
        QCOMPARE(QByteArray::fromStdString(path.path), folder + "/SignData");
        QCOMPARE(closer_->boxes.size(), 1);
        QVERIFY(shown);
    }
#endif
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
