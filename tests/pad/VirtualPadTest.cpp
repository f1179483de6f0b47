// The virtual pad driven with synthetic strokes and keys.
#include "SignArea.h"
#include "VirtualPad.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// "1004", the prompt and the legend, as the link sends them.
const QByteArray kRecordHex =
    "313030341CBCADB8EDC0BBC0D4B7C2C7CFBCBCBFE4B1DDBED73A202020202031303034BFF81C"
    "C8AEC0CE3D5B454E544552C5B05D2CC3EBBCD23D5B455343C5B05D2CC1A4C1A43D5B4241434BC5B05DFF";

// One minute is far longer than these tests take, so the time limit cannot end a pad that is
// waiting for a stroke or key; only the timeout test passes a shorter one. The key codes stay at
// PadSettings' defaults, which the tests drive with Return, Escape and Backspace.
PadSettings Settings(int timeoutMs = 60000) {
    PadSettings settings;
    settings.record = ParsePadRecord(kRecordHex);
    settings.port = QStringLiteral("3");
    settings.path = QStringLiteral("/tmp/SignData");
    settings.timeoutMs = timeoutMs;
    return settings;
}

// Plays one stroke: press at the first point, a move to each later one, release at the last.
// `points` must not be empty. With a single point the loop has nothing to send, and the press and
// release in one place make a dot.
void Draw(QWidget *area, const QList<QPoint> &points) {
    QTest::mousePress(area, Qt::LeftButton, {}, points.first());
    for (const QPoint &p : points.mid(1)) {
        // A move event names no button of its own; the one held down goes in the second button
        // argument, which is what tells a drag from mere hovering. sendEvent() delivers at once
        // and does not take ownership, so the event can live on the stack.
        QMouseEvent move(QEvent::MouseMove, p, area->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    }
    QTest::mouseRelease(area, Qt::LeftButton, {}, points.last());
}

} // namespace

class VirtualPadTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheRecordAsReceived() {
        VirtualPad pad(Settings());
        QCOMPARE(pad.findChild<QLabel *>("Prompt")->text(), QStringLiteral("서명을입력하세요금액:     1004원"));
        QCOMPARE(pad.findChild<QLabel *>("Legend")->text(), QStringLiteral("확인=[ENTER키],취소=[ESC키],정정=[BACK키]"));
        QCOMPARE(pad.findChild<QPushButton *>("ConfirmKey")->text(), QStringLiteral("확인=[ENTER키]"));
        QCOMPARE(pad.findChild<QPushButton *>("CancelKey")->text(), QStringLiteral("취소=[ESC키]"));
        QCOMPARE(pad.findChild<QPushButton *>("CorrectKey")->text(), QStringLiteral("정정=[BACK키]"));
        auto *details = pad.findChild<QWidget *>("Details");
        // The pad is not shown here, so isVisible() would be false for every child; isVisibleTo()
        // asks whether the child would appear once the pad did.
        QVERIFY(!details->isVisibleTo(&pad)); // folded
        const QString text = pad.findChild<QPlainTextEdit *>("Details")->toPlainText();
        // The first seven bytes of the record, across the 1C that ends the amount: the dump shows
        // separators too.
        QVERIFY(text.contains(QStringLiteral("31 30 30 34 1C BC AD")));
        QVERIFY(text.contains(QStringLiteral("포트: 3")));
        QVERIFY(text.contains(QStringLiteral("/tmp/SignData")));
    }

    // Bytes that do not decode show as U+FFFD and the rest of the field still
    // shows; glibc consumes the pair A2 E8 before refusing it.
    void undecodableBytesShowAsReplacements() {
        // A refused pair costs one replacement: C9 41 31 gives U+FFFD and "1", the 41 going with
        // its lead byte. In BC 20 the space cannot be a trail byte, so it survives. A leading FF
        // does not end the record either.
        const struct {
            QByteArray hex;
            QString amount;
        } cases[] = {
            {"A2E8", QStringLiteral("\uFFFD")},
            {"31A2E8", QStringLiteral("1\uFFFD")},
            {"FF3130", QStringLiteral("\uFFFD10")},
            {"3130BC", QStringLiteral("10\uFFFD")},
            // Pairs glibc refuses without consuming them: one character each,
            // so that the trail byte does not swallow what follows.
            {"C9A1B1DDBED73A31303034BFF8", QStringLiteral("\uFFFD금액:1004원")},
            {"FEA1BCAD", QStringLiteral("\uFFFD서")},
            {"61ADB062", QStringLiteral("a\uFFFDb")},
            {"C94131", QStringLiteral("\uFFFD1")},
            {"BC20", QStringLiteral("\uFFFD ")},
        };
        for (const auto &c : cases) {
            // The suffix closes the amount, leaves the prompt and legend empty, and ends the
            // record.
            const PadRecord record = ParsePadRecord(c.hex + "1C1CFF");
            QCOMPARE(record.amount, c.amount);
        }
    }

    void inkIsReportedWhereItWasDrawn() {
        VirtualPad pad(Settings());
        pad.show();
        QSignalSpy finished(&pad, &VirtualPad::finished);
        Draw(pad.signArea(), {{40, 40}, {120, 80}, {200, 120}});
        // A second stroke, to show that each gets a line of its own and that a lone point is kept:
        // 400,200 becomes 100,50.
        Draw(pad.signArea(), {{400, 200}});
        QTest::keyClick(&pad, Qt::Key_Return);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), VirtualPad::kConfirmed);
        // Four pad pixels to a bitmap pixel.
        QCOMPARE(pad.strokesText(), QStringLiteral("10,10 30,20 50,30\n100,50\n"));
        QCOMPARE(pad.answerText(VirtualPad::kConfirmed), QStringLiteral("confirmed\n10,10 30,20 50,30\n100,50\nend\n"));
        // The ink is still on the pad here, so the strokes are left out because of the outcome,
        // not for want of any.
        QCOMPARE(pad.answerText(VirtualPad::kCancelled), QStringLiteral("cancelled\nend\n"));
        QCOMPARE(pad.answerText(VirtualPad::kTimedOut), QStringLiteral("timeout\nend\n"));
    }

    // The pad joins the points with straight lines, as the bitmap does: a
    // sharp corner stays sharp on screen (a smoothed curve passes far above
    // it), and the middle of each segment is inked.
    void drawsStraightLinesAsTheBitmapDoes() {
        VirtualPad pad(Settings());
        pad.show();
        Draw(pad.signArea(), {{40, 40}, {120, 200}, {200, 40}});
        const QImage shown = pad.signArea()->grab().toImage();
        // The corner is probed two pixels above its tip, and each arm at its midpoint: (40,40) to
        // (120,200) passes through (80,120). The coordinates are image pixels, so they match the
        // widget's at a device pixel ratio of 1.
        for (const QPoint p : {QPoint(120, 198), QPoint(80, 120), QPoint(160, 120), QPoint(40, 40), QPoint(200, 40)})
            QVERIFY2(qGray(shown.pixel(p)) < 64, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        // At y = 100 the arms are at x = 70 and x = 170, so this point is 50 pixels from either.
        QVERIFY(qGray(shown.pixel(120, 100)) > 192); // inside the V: no ink
    }

    void opensCentredAboveOtherWindows() {
        VirtualPad pad(Settings());
        pad.showCentred();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.width() > pad.width() && screen.height() > pad.height());
        // QRect::center() rounds to whole pixels, so an odd width on an even screen can be one
        // off: 800 wide has its centre at 399, and a 301-wide window at x = 250 has its own at
        // 400.
        QVERIFY(qAbs(pad.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(pad.frameGeometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(pad.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Opened, the details panel keeps the whole pad on the screen, with at
    // least three lines of it, and folds back to the pad's first size. Run
    // again on screens of 1024 x 768 (where the centred pad grown downwards
    // passed the bottom) and 800 x 480 (where the panel must be cut to fit).
    void detailsStayOnTheScreen() {
        VirtualPad pad(Settings());
        pad.showCentred();
        const QSize folded = pad.size();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        auto *toggle = pad.findChild<QToolButton *>();
        auto *details = pad.findChild<QPlainTextEdit *>("Details");
        toggle->click();
        QVERIFY(details->isVisible());
        QVERIFY2(screen.contains(pad.frameGeometry()),
                 qPrintable(QStringLiteral("pad %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(pad.frameGeometry().x()).arg(pad.frameGeometry().y())
                                .arg(pad.frameGeometry().width()).arg(pad.frameGeometry().height())
                                .arg(screen.width()).arg(screen.height())));
        QVERIFY(details->height() >= 3 * details->fontMetrics().lineSpacing());
        toggle->click();
        QVERIFY(!details->isVisible());
        QCOMPARE(pad.size(), folded);
    }

    void backspaceClearsAndEnterWithoutInkWaits() {
        VirtualPad pad(Settings());
        pad.show();
        QSignalSpy finished(&pad, &VirtualPad::finished);
        Draw(pad.signArea(), {{40, 40}, {200, 120}});
        QTest::keyClick(&pad, Qt::Key_Backspace);
        QVERIFY(!pad.signArea()->hasInk());
        QTest::keyClick(&pad, Qt::Key_Return);
        // Confirming an empty pad reports nothing; the pad stays open and its status line asks for
        // a signature.
        QCOMPARE(finished.size(), 0);
        QCOMPARE(pad.findChild<QLabel *>("Status")->text(), QStringLiteral("서명을 해 주세요"));
        // The on-screen keys do the same.
        Draw(pad.signArea(), {{10, 10}, {20, 20}});
        pad.findChild<QPushButton *>("CorrectKey")->click();
        QVERIFY(!pad.signArea()->hasInk());
        pad.findChild<QPushButton *>("ConfirmKey")->click();
        QCOMPARE(finished.size(), 0);
    }

    void keysFollowTheCodesGiven() {
        PadSettings settings = Settings();
        settings.confirmKey = 'y';
        settings.cancelKey = 'n';
        VirtualPad pad(settings);
        pad.show();
        QSignalSpy finished(&pad, &VirtualPad::finished);
        // Without ink a confirm key would be held back anyway, and the zero count after Return
        // would prove nothing.
        Draw(pad.signArea(), {{40, 40}, {200, 120}});
        QTest::keyClick(&pad, Qt::Key_Return); // not the confirm key here
        QCOMPARE(finished.size(), 0);
        // Qt::Key_Y has the value of capital Y (0x59) while the code given is 'y' (0x79), so
        // comparing the two numbers directly would not match.
        QTest::keyClick(&pad, Qt::Key_Y);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), VirtualPad::kConfirmed);
    }

    void cancelAndCloseGiveOne_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Esc") << false;
        QTest::newRow("window closed") << true;
    }

    void cancelAndCloseGiveOne() {
        QFETCH(bool, byClosing);
        VirtualPad pad(Settings());
        pad.show();
        QSignalSpy finished(&pad, &VirtualPad::finished);
        Draw(pad.signArea(), {{40, 40}, {200, 120}});
        if (byClosing) pad.close();
        else QTest::keyClick(&pad, Qt::Key_Escape);
        // Exactly one report, even with ink on the pad: a cancel must not be followed by a second
        // signal from the closing window.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), VirtualPad::kCancelled);
    }

    void noKeyWithinTheLimitGivesSeven() {
        VirtualPad pad(Settings(50));
        pad.show();
        QSignalSpy finished(&pad, &VirtualPad::finished);
        // wait() runs the event loop, which the pad's timer needs, and returns as soon as the
        // signal comes; 5000 ms is only the ceiling for a slow machine.
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished[0][0].toInt(), VirtualPad::kTimedOut);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(VirtualPadTest)
#include "VirtualPadTest.moc"
