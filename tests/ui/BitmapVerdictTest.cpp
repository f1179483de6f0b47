// One table of signature pictures, each put at the bitmap's path and judged
// through every front end's path: the link's check (what the console
// calls), the window's reader, and (on Unix) the console program itself with
// a library that writes no bitmap. All of them must give the same verdict:
// shown pixel for pixel, or refused with the same fault and reason.
#include "BitmapBuilder.h"
#include "BitmapCheck.h"
#include "SignBitmap.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using testbmp::Kind;
using testbmp::With32;

namespace {

// A path as the link gives it: the system's bytes on Unix, UTF-8 on Windows.
std::string LinkPath(const QString &path) {
#ifdef Q_OS_WIN
    return path.toUtf8().toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

quint32 Le32(const QByteArray &bytes, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | quint8(bytes[at + i]);
    return v;
}

// The file with `bytes` more of header after its 40-byte info header, the
// header's size and the pixels' offset moved on to match.
QByteArray LongerHeader(const QByteArray &file, int bytes) {
    const QByteArray longer = file.left(54) + QByteArray(bytes, 0) + file.mid(54);
    return With32(With32(longer, 14, 40 + bytes), 10, Le32(file, 10) + bytes);
}

// The file without `bytes` bytes at `at`, its pixels' offset left as it was.
QByteArray Without(const QByteArray &file, int at, int bytes) {
    return file.left(at) + file.mid(at + bytes);
}

// A run-length file with another stream in place of its own, its image size
// that stream's length.
QByteArray WithStream(const QByteArray &file, const QByteArray &stream) {
    const int offset = int(Le32(file, 10));
    return With32(file.left(offset) + stream, 34, stream.size());
}

// A version 5 file with a colour profile of `bytes` bytes after its pixels,
// as ImageMagick writes one.
QByteArray WithProfileAfter(const QByteArray &file, int bytes) {
    QByteArray out = With32(file, 14 + 56, 0x4D424544); // 'MBED'
    out = With32(With32(out, 14 + 112, out.size() - 14), 14 + 116, bytes); // its offset from the info header
    out += QByteArray(bytes, 'p');
    return With32(out, 2, out.size());
}

// Which pixels are ink as the picture shows on white: the same for every
// depth, whatever a channel's scale.
QImage Ink(const QImage &picture) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, picture);
    QImage ink(picture.size(), QImage::Format_Mono);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ink.setPixel(x, y, qGray(shown.pixel(x, y)) < 128 ? 1 : 0);
    return ink;
}

// A 32-bit file with every pixel's alpha byte set to `alpha`.
QByteArray WithAlpha(QByteArray file, char alpha) {
    for (int at = int(Le32(file, 10)) + 3; at < file.size(); at += 4) file[at] = alpha;
    return file;
}

struct ConsoleVerdict {
    bool ok = false;
    QString fault; // empty when there is none
    QSize size;
    QString message;
};

} // namespace

class BitmapVerdictTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString bitmapPath() const { return dir_.filePath(QStringLiteral("SignData/서명이미지.bmp")); }

    // Puts what a row names at the bitmap's path: its bytes, or a special file.
    bool place(const QString &special, const QByteArray &content) const {
        const QString path = bitmapPath();
        if (special == "missing") return true;
        if (special == "directory") return QDir().mkdir(path);
#ifndef Q_OS_WIN
        if (special == "FIFO") return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (special == "symbolic link loop") return ::symlink("서명이미지.bmp", QFile::encodeName(path).constData()) == 0;
        if (special == "device") return ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0;
#endif
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // The console's verdict, from its JSON report after a signature whose
    // library left no bitmap of its own.
    ConsoleVerdict runConsole() const {
        ConsoleVerdict verdict;
        QProcess console;
        console.setWorkingDirectory(dir_.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("SIGNPAD_FAKE_LIBRARY_DIR"));
        console.setProcessEnvironment(env);
        console.start(qEnvironmentVariable("SIGNPAD_CONSOLE"), {QStringLiteral("sign"), QStringLiteral("--json"), QStringLiteral("1004")});
        if (!console.waitForFinished(60000)) return verdict;
        const QJsonObject json = QJsonDocument::fromJson(console.readAllStandardOutput()).object();
        const QJsonObject bitmap = json.value(QStringLiteral("bitmap")).toObject();
        verdict.ok = json.value(QStringLiteral("ok")).toBool() && console.exitCode() == 0;
        verdict.fault = bitmap.value(QStringLiteral("fault")).toString();
        verdict.size = QSize(bitmap.value(QStringLiteral("width")).toInt(), bitmap.value(QStringLiteral("height")).toInt());
        verdict.message = json.value(QStringLiteral("message")).toString();
        return verdict;
    }

private slots:
    void init() {
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("SignData"))));
    }

    void oneVerdict_data() {
        QTest::addColumn<QString>("special"); // a file of another kind at the path
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault"); // the fault's name; empty when the picture is shown
        QTest::addColumn<QImage>("picture"); // what is shown, when it is known
        auto refused = [](const char *name, const QByteArray &content, const char *fault) {
            QTest::newRow(name) << QString() << content << QString::fromLatin1(fault) << QImage();
        };
        auto shown = [](const QString &name, const QByteArray &content, const QImage &picture) {
            QTest::addRow("%s", qPrintable(name)) << QString() << content << QString() << picture;
        };

        // Every kind a pad library may write; an odd width pads every line.
        const struct {
            const char *name;
            Kind kind;
            bool topDown;
        } kinds[] = {
            {"1-bit", Kind::Bits1, false},       {"1-bit top-down", Kind::Bits1, true},
            {"4-bit", Kind::Bits4, false},       {"8-bit", Kind::Bits8, false},
            {"8-bit top-down", Kind::Bits8, true}, {"16-bit 5-5-5", Kind::Bits16, false},
            {"16-bit bit fields 5-6-5", Kind::Fields16, false}, {"24-bit", Kind::Bits24, false},
            {"24-bit top-down", Kind::Bits24, true}, {"32-bit", Kind::Bits32, false},
            {"32-bit top-down", Kind::Bits32, true}, {"32-bit bit fields, version 4 header", Kind::V4Fields32, false},
            {"24-bit, version 5 header", Kind::V5Bits24, false}, {"RLE8", Kind::Rle8, false},
            {"RLE4", Kind::Rle4, false},         {"core 8-bit", Kind::Core8, false},
            {"core 24-bit", Kind::Core24, false},
        };
        for (const QSize size : {QSize(37, 11), QSize(120, 60)})
            for (const auto &k : kinds) {
                const QImage picture = testbmp::Strokes(size.width(), size.height());
                shown(QStringLiteral("%1 %2x%3").arg(k.name).arg(size.width()).arg(size.height()),
                      testbmp::Bitmap(picture, k.kind, k.topDown), picture);
            }

        const QImage strokes = testbmp::Strokes(40, 20);
        const QByteArray rgb = testbmp::Bitmap(strokes, Kind::Bits24);
        const QByteArray indexed = testbmp::Bitmap(strokes, Kind::Bits8);
        const QByteArray core = testbmp::Bitmap(strokes, Kind::Core8);
        const QByteArray rle8 = testbmp::Bitmap(strokes, Kind::Rle8);
        const QByteArray rle4 = testbmp::Bitmap(strokes, Kind::Rle4);
        const QByteArray fields = testbmp::Bitmap(strokes, Kind::Fields16);
        const QByteArray v4 = testbmp::Bitmap(strokes, Kind::V4Fields32);
        const QByteArray v5 = testbmp::Bitmap(strokes, Kind::V5Bits24);

        // Slack after the pixels, as some writers leave; a run-length stream
        // without its image size, or ended early (the lines not reached stay blank).
        shown("24-bit with 2 bytes after the pixels", rgb + QByteArray(2, 0), strokes);
        shown("RLE8 with 200 bytes after the stream", rle8 + QByteArray(200, 0), strokes);
        shown("1 x 1", testbmp::Bitmap(testbmp::Strokes(1, 1), Kind::Bits24), testbmp::Strokes(1, 1));
        shown("RLE8 without its image size", With32(rle8, 34, 0), strokes);
        shown("RLE8 ended after its first line", WithStream(rle8, QByteArray::fromHex("2801 0000 0001")), QImage());
        shown("64-byte OS/2 header", LongerHeader(rgb, 24), strokes);
        shown("32-bit bit fields with alpha, every pixel's alpha 0", WithAlpha(v4, 0), strokes);
        shown("version 5 header, a 2 MiB colour profile after the pixels", WithProfileAfter(v5, 2 << 20), strokes);
        // ImageMagick's encoder runs over each row's padding to a whole word.
        const QImage dot = testbmp::Strokes(1, 1);
        const QByteArray rleDot = testbmp::Bitmap(dot, Kind::Rle8);
        shown("RLE8 1 x 1, its row's padding a run of its own", WithStream(rleDot, QByteArray::fromHex("0100 0301 0000 0001")), dot);
        shown("RLE8 1 x 1, one run over its row's padding", WithStream(rleDot, QByteArray::fromHex("0400 0000 0001")), dot);

        // Where the console and the window used to disagree.
        refused("52-byte header", LongerHeader(rgb, 12), "unsupported");
        refused("56-byte header", LongerHeader(rgb, 16), "unsupported");
        refused("200-byte header", LongerHeader(rgb, 160), "unsupported");
        refused("colour table of 300", With32(indexed, 46, 300), "unsupported");
        refused("30000 x 1 strip", testbmp::Bitmap(testbmp::Strokes(30000, 1), Kind::Bits1), "tooLarge");
        QByteArray everyRow = With32(With32(testbmp::Bitmap(testbmp::Strokes(8, 8), Kind::Bits1), 18, 8192), 22, 8192);
        everyRow.resize(14 + 40 + 8 + 8192 / 8 * 8192, 0);
        refused("8192 x 8192 at 1 bit, every row there", everyRow, "tooLarge");
        refused("core header 40000 wide", With32(core, 18, 40000 | 20u << 16), "tooLarge");
        refused("2 MiB after the rows", rgb + QByteArray(2 << 20, 0), "tooLarge");
        refused("2 MiB after a 3 KiB colour profile", WithProfileAfter(v5, 3000) + QByteArray(2 << 20, 0), "tooLarge");
        refused("a colour profile of 17 MiB", WithProfileAfter(v5, 17 << 20), "tooLarge");
        refused("2 MiB after the pixels, a colour profile said to be at 3 GiB",
                With32(WithProfileAfter(v5, 2 << 20), 14 + 112, 0xC0000000u), "tooLarge");
        refused("bit fields without their masks", With32(Without(fields, 54, 12), 10, 54), "unsupported");
        refused("bit fields of all ones", With32(fields, 54, 0xFFFFFFFF), "unsupported");
        refused("bit fields of 10 bits", With32(fields, 54, 0x3FF << 6), "unsupported");
        refused("bit fields overlapping", With32(fields, 54, 0x07E0), "unsupported");
        refused("bit fields in an OS/2 header", LongerHeader(fields, 24), "unsupported");
        refused("RLE8 cut short, image size 0", With32(rle8, 34, 0).left(rle8.size() - 10), "truncated");
        refused("pixel offset 0", With32(rgb, 10, 0), "notBitmap");
        refused("pixel offset 10", With32(rgb, 10, 10), "notBitmap");
        refused("pixel offset inside the colour table", With32(Without(indexed, 54, 1024), 10, 54), "notBitmap");
        refused("pixel offset inside a version 4 header", With32(v4, 10, 54), "notBitmap");
        refused("RLE8 image size 0x7FFFFFFF", With32(rle8, 34, 0x7FFFFFFF), "tooLarge");
        refused("version 5 header's reserved field set", With32(v5, 14 + 120, 1), "notBitmap");

        // Run-length streams that leave the picture: a decoder clips them
        // and reads pixels as commands.
        refused("RLE8 run past its line's end", WithStream(rle8, QByteArray::fromHex("2901 0000 0001")), "notBitmap");
        refused("RLE8 copy past its line's end",
                WithStream(rle8, QByteArray::fromHex("2700 0003 010101 00 0000 0001")), "notBitmap");
        refused("RLE8 move below the last line", WithStream(rle8, QByteArray::fromHex("0002 0014 0001")), "notBitmap");
        refused("RLE4 run past its line's end", WithStream(rle4, QByteArray::fromHex("2911 0000 0001")), "notBitmap");
        refused("RLE8 run past its row's padding", WithStream(rleDot, QByteArray::fromHex("0500 0000 0001")), "notBitmap");

        // Cut short.
        refused("BM alone", "BM", "truncated");
        refused("cut in the file header", rgb.left(10), "truncated");
        refused("cut in the info header", rgb.left(30), "truncated");
        refused("cut in the bit fields", fields.left(60), "truncated");
        refused("cut in the colour table", indexed.left(54 + 100), "truncated");
        refused("cut in the rows", rgb.left(rgb.size() - 7), "truncated");
        refused("cut in the last byte", indexed.left(indexed.size() - 1), "truncated");
        refused("core header cut in the colour table", core.left(26 + 30), "truncated");
        refused("core header cut in the rows", core.left(core.size() - 3), "truncated");
        refused("RLE8 without its last end of line", With32(rle8, 34, 0).left(rle8.size() - 4), "truncated");
        refused("RLE8 cut in a run", With32(rle8, 34, 0).left(rle8.size() - 5), "truncated");
        refused("RLE8 cut in a line", rle8.left(rle8.size() / 2 + 1), "truncated");
        refused("RLE4 cut in a line", With32(rle4, 34, 0).left(rle4.size() / 2), "truncated");
        refused("RLE8 cut in its colour table", rle8.left(54 + 10), "truncated");
        refused("RLE8 cut in a copy", WithStream(rle8, QByteArray::fromHex("0005 0101")), "truncated");
        refused("RLE8 cut in a move", With32(WithStream(rle8, QByteArray::fromHex("0002 01")), 34, 0), "truncated");

        // Sizes the headers claim.
        QByteArray huge = With32(With32(rgb, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF);
        huge[28] = 32;
        refused("0x7FFFFFFF a side at 32 bits", huge, "tooLarge");
        refused("60000 x 50000", With32(With32(rgb, 18, 60000), 22, 50000), "tooLarge");
        refused("8192 x 8192", With32(With32(rgb, 18, 8192), 22, 8192), "tooLarge");
        refused("height -2^31", With32(rgb, 22, 0x80000000), "tooLarge");
        refused("pixels at 4 GiB", With32(rgb, 10, 0xFFFFFFF0), "tooLarge");
        refused("width 0", With32(rgb, 18, 0), "notBitmap");
        refused("width negative", With32(rgb, 18, quint32(-40)), "notBitmap");
        refused("height 0", With32(rgb, 22, 0), "notBitmap");

        // Kinds that are not read.
        QByteArray sevenBits = rgb;
        sevenBits[28] = 7;
        refused("7 bits a pixel", sevenBits, "unsupported");
        QByteArray twoPlanes = rgb;
        twoPlanes[26] = 2;
        refused("2 planes", twoPlanes, "unsupported");
        refused("JPEG inside", With32(rgb, 30, 4), "unsupported");
        refused("RLE on 24 bits", With32(rgb, 30, 1), "unsupported");
        refused("bit fields on 24 bits", With32(rgb, 30, 3), "unsupported");
        refused("RLE top-down", With32(rle8, 22, quint32(-20)), "unsupported");

        refused("empty", {}, "notBitmap");
        refused("not a bitmap", "GIF89a not a bitmap at all", "notBitmap");

        // Not a picture file at all.
        for (const char *special : {"missing", "directory"
#ifndef Q_OS_WIN
                                    , "FIFO", "symbolic link loop", "device"
#endif
             })
            QTest::newRow(special) << QString::fromLatin1(special) << QByteArray() << QStringLiteral("unreadable") << QImage();
    }

    void oneVerdict() {
        QFETCH(QString, special);
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        QFETCH(QImage, picture);
        QVERIFY(place(special, content));
        const std::string path = LinkPath(bitmapPath());

        // The link's check, as the console calls it.
        const signpad::BitmapVerdict verdict = signpad::CheckBitmapFile(path);
        const char *name = signpad::BitmapFaultName(verdict.fault);
        QCOMPARE(QString::fromLatin1(name ? name : ""), fault);
        const QString reason = verdict.systemError != 0 ? qt_error_string(verdict.systemError)
                                                        : QString::fromStdString(verdict.reason);

        // The window.
        QString error;
        const QImage shown = ui::ReadSignBitmap(path, &error);
        if (verdict.Accepted()) {
            QVERIFY2(!shown.isNull(), qPrintable(error));
            QCOMPARE(shown.size(), QSize(verdict.width, verdict.height));
            if (!picture.isNull()) QCOMPARE(Ink(shown), Ink(picture));
        } else {
            QVERIFY(shown.isNull());
            QCOMPARE(error, reason);
        }

#ifndef Q_OS_WIN
        // The console program, whose library leaves the bitmap as it is.
        QVERIFY2(!qEnvironmentVariableIsEmpty("SIGNPAD_CONSOLE"),
                 "SIGNPAD_CONSOLE and SIGNPAD_FAKE_LIBRARY_DIR name the console and a library that writes no bitmap (CTest sets them)");
        const ConsoleVerdict console = runConsole();
        QCOMPARE(console.ok, verdict.Accepted());
        QCOMPARE(console.fault, fault);
        if (verdict.Accepted()) {
            QCOMPARE(console.size, QSize(verdict.width, verdict.height));
        } else {
            QCOMPARE(console.message, QString::fromStdString(LinkPath(bitmapPath()) + ": " + verdict.reason));
        }
#endif
    }

    // A file that cannot be opened is told in the system's words, in its language.
    void aMissingFileInTheSystemsWords() {
        QString error;
        QVERIFY(ui::ReadSignBitmap(LinkPath(dir_.filePath("none.bmp")), &error).isNull());
        const signpad::BitmapVerdict verdict = signpad::CheckBitmapFile(LinkPath(dir_.filePath("none.bmp")));
        QCOMPARE(verdict.fault, signpad::BitmapFault::Unreadable);
#ifdef Q_OS_WIN
        wchar_t *text = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        const QString expected = QString::fromWCharArray(text).trimmed();
        LocalFree(text);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(error, expected);
        QCOMPARE(QString::fromStdString(verdict.reason), expected);
#else
        QCOMPARE(error, QStringLiteral("No such file or directory"));
        QCOMPARE(verdict.reason, std::string("No such file or directory"));
#endif
    }
};

QTEST_GUILESS_MAIN(BitmapVerdictTest)
#include "BitmapVerdictTest.moc"
