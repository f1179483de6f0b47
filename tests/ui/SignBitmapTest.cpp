// The bitmap reader on its own: every kind of bitmap a pad library may
// write, and files cut short, lying or out of bounds.
#include "BitmapBuilder.h"
#include "SignBitmap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using testbmp::Kind;

Q_DECLARE_METATYPE(testbmp::Kind)

namespace {

// A path as the link gives it: the system's bytes on Unix, UTF-8 on Windows.
std::string LinkPath(const QString &path) {
#ifdef Q_OS_WIN
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

} // namespace

class SignBitmapTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    std::string write(const QByteArray &content) {
        const QString path = dir_.filePath(QStringLiteral("서명이미지.bmp"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return {};
        return LinkPath(path);
    }

private slots:
    void readsEveryKind_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<QSize>("size");
        const struct {
            const char *name;
            Kind kind;
            bool topDown;
        } kinds[] = {
            {"1-bit", Kind::Bits1, false},   {"1-bit top-down", Kind::Bits1, true}, {"4-bit", Kind::Bits4, false},
            {"8-bit", Kind::Bits8, false},   {"8-bit top-down", Kind::Bits8, true}, {"24-bit", Kind::Bits24, false},
            {"24-bit top-down", Kind::Bits24, true}, {"32-bit", Kind::Bits32, false}, {"RLE8", Kind::Rle8, false},
            {"RLE4", Kind::Rle4, false},     {"core 8-bit", Kind::Core8, false},    {"core 24-bit", Kind::Core24, false},
        };
        // An odd width pads every line; the pad's own size.
        for (const QSize size : {QSize(37, 11), QSize(120, 60)})
            for (const auto &k : kinds)
                QTest::addRow("%s %dx%d", k.name, size.width(), size.height()) << k.kind << k.topDown << size;
    }

    void readsEveryKind() {
        QFETCH(Kind, kind);
        QFETCH(bool, topDown);
        QFETCH(QSize, size);
        const QImage expected = testbmp::Strokes(size.width(), size.height());
        QString error;
        const QImage picture = ui::ReadSignBitmap(write(testbmp::Bitmap(expected, kind, topDown)), &error);
        QVERIFY2(!picture.isNull(), qPrintable(error));
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), expected);
    }

    void refusesBrokenFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // part of the report
        const QImage strokes = testbmp::Strokes(40, 20);
        const QByteArray rgb = testbmp::Bitmap(strokes, Kind::Bits24);
        const QByteArray indexed = testbmp::Bitmap(strokes, Kind::Bits8);
        const QByteArray core = testbmp::Bitmap(strokes, Kind::Core8);
        const QByteArray rle8 = testbmp::Bitmap(strokes, Kind::Rle8);
        const QByteArray rle4 = testbmp::Bitmap(strokes, Kind::Rle4);
        const QString cut = QStringLiteral("truncated");
        const QString large = QStringLiteral("at most 16384 a side and 16777216 in all");
        const QString kind = QStringLiteral("Unsupported");
        auto row = [](const char *name, const QByteArray &content, const QString &reason) {
            QTest::newRow(name) << content << reason;
        };
        row("empty", {}, QStringLiteral("Not a Windows bitmap"));
        row("not a bitmap", "GIF89a not a bitmap at all", QStringLiteral("Not a Windows bitmap"));
        row("cut in the file header", rgb.left(10), cut);
        row("cut in the info header", rgb.left(30), cut);
        row("cut in the colour table", indexed.left(54 + 100), cut);
        row("cut in the rows", rgb.left(rgb.size() - 7), cut);
        row("cut in the last byte", indexed.left(indexed.size() - 1), cut);
        row("core header cut in the colour table", core.left(26 + 30), cut);
        row("core header cut in the rows", core.left(core.size() - 3), cut);
        row("RLE8 without its last end of line", rle8.left(rle8.size() - 4), cut);
        row("RLE8 cut in a run", rle8.left(rle8.size() - 5), cut);
        row("RLE8 cut in a line", rle8.left(rle8.size() / 2 + 1), cut);
        row("RLE4 cut in a line", rle4.left(rle4.size() / 2), cut);
        row("RLE8 cut in its colour table", rle8.left(54 + 10), cut);
        // Sizes the headers claim.
        QByteArray huge = testbmp::With32(testbmp::With32(rgb, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF);
        huge[28] = 32;
        row("0x7FFFFFFF a side at 32 bits", huge, large);
        row("60000 x 50000", testbmp::With32(testbmp::With32(rgb, 18, 60000), 22, 50000), large);
        row("8192 x 8192", testbmp::With32(testbmp::With32(rgb, 18, 8192), 22, 8192), large);
        row("height -2^31", testbmp::With32(rgb, 22, 0x80000000), large);
        row("width 0", testbmp::With32(rgb, 18, 0), QStringLiteral("no pixels"));
        row("width negative", testbmp::With32(rgb, 18, quint32(-40)), QStringLiteral("no pixels"));
        row("pixels at 4 GiB", testbmp::With32(rgb, 10, 0xFFFFFFF0), QStringLiteral("beyond the first MiB"));
        row("colour table of 300", testbmp::With32(indexed, 46, 300), kind);
        QByteArray sevenBits = rgb;
        sevenBits[28] = 7;
        row("7 bits a pixel", sevenBits, kind);
        row("RLE on 24 bits", testbmp::With32(rgb, 30, 1), kind);
        row("RLE top-down", testbmp::With32(rle8, 22, quint32(-20)), kind);
        row("56-byte header", testbmp::With32(rgb, 14, 56), QStringLiteral("a header of 56 bytes"));
        row("2 MiB more than the headers say", rgb + QByteArray(2 << 20, 0), QStringLiteral("far more than"));
    }

    void refusesBrokenFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QString error;
        const QImage picture = ui::ReadSignBitmap(write(content), &error);
        QVERIFY(picture.isNull());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Slack after the pixels, as some writers leave, is no fault; nor is a
    // picture smaller than the headers' first read.
    void toleratesBytesAfterThePixels_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("slack");
        QTest::newRow("2 bytes") << QSize(40, 20) << 2;
        QTest::newRow("2 x 2 with 200 bytes") << QSize(2, 2) << 200;
        QTest::newRow("1 x 1, nothing") << QSize(1, 1) << 0;
    }

    void toleratesBytesAfterThePixels() {
        QFETCH(QSize, size);
        QFETCH(int, slack);
        const QImage expected = testbmp::Strokes(size.width(), size.height());
        for (const Kind kind : {Kind::Bits24, Kind::Rle8}) {
            QString error;
            const QImage picture = ui::ReadSignBitmap(write(testbmp::Bitmap(expected, kind) + QByteArray(slack, 0)), &error);
            QVERIFY2(!picture.isNull(), qPrintable(error));
            QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), expected);
        }
    }

    void reportsAMissingFile() {
        QString error;
        QVERIFY(ui::ReadSignBitmap(LinkPath(dir_.filePath("none.bmp")), &error).isNull());
#ifdef Q_OS_WIN
        // The system's own words, in its language.
        wchar_t *text = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        const QString expected = QString::fromWCharArray(text).trimmed();
        LocalFree(text);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(error, expected);
#else
        QCOMPARE(error, QStringLiteral("No such file or directory"));
#endif
    }
};

QTEST_GUILESS_MAIN(SignBitmapTest)
#include "SignBitmapTest.moc"
