// The window's reader of the signature picture draws exactly the pixels that
// the bitmap check decodes (the table of pictures and their pixels is
// tests/bitmap/BitmapVerdictTest.cpp), and tells a refused one with the check's
// reason, or the system's words.
#include "../bitmap/BitmapBuilder.h"
#include "BitmapCheck.h"
#include "SignBitmap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using bmpfile::Kind;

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

    std::string place(const std::string &content) const {
        const QString path = dir_.filePath(QStringLiteral("서명이미지.bmp"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), qint64(content.size())) != qint64(content.size()))
            return {};
        return LinkPath(path);
    }

private slots:
    void theDecodersPixels_data() {
        QTest::addColumn<QByteArray>("content");
        auto row = [](const char *name, const std::string &content) {
            QTest::newRow(name) << QByteArray(content.data(), qsizetype(content.size()));
        };
        const bmpfile::Picture strokes = bmpfile::ColourStrokes(37, 11);
        row("24-bit colours", bmpfile::Bitmap(strokes, Kind::Bits24));
        row("RLE4", bmpfile::Bitmap(strokes, Kind::Rle4));
        const bmpfile::Picture seeThrough = bmpfile::Rows({{0x80FF0000, 0x00123456, 0xFF00FF00}});
        row("32-bit with alpha", bmpfile::Bitmap(seeThrough, Kind::V4Fields32));
        std::string transparent = bmpfile::Bitmap(strokes, Kind::V4Fields32);
        for (std::size_t at = bmpfile::Le32(transparent, 10) + 3; at < transparent.size(); at += 4) transparent[at] = 0;
        row("32-bit, alpha 0 in every pixel", transparent);
        // A run into the padding, which Qt's own reader carried into the next row.
        bmpfile::Header h;
        h.width = 4;
        h.height = 2;
        h.bits = 4;
        h.compression = 2;
        h.colours = {bmpfile::kBlack, bmpfile::kRed};
        h.coloursUsed = 2;
        row("RLE4 runs over the padding", bmpfile::File(h, std::string("\x08\x00\x00\x00\x08\x11\x00\x00\x00\x01", 10)));
    }

    void theDecodersPixels() {
        QFETCH(QByteArray, content);
        const std::string path = place(content.toStdString());
        QVERIFY(!path.empty());
        bitmap::BitmapImage decoded;
        QVERIFY(bitmap::CheckBitmapFile(path, &decoded).Accepted());

        QString error;
        const QImage shown = ui::ReadSignBitmap(path, &error);
        QVERIFY2(!shown.isNull(), qPrintable(error));
        QCOMPARE(shown.format(), QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(decoded.width, decoded.height));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(QString::number(shown.pixel(x, y), 16),
                         QString::number(decoded.pixels[std::size_t(y) * decoded.width + x], 16));
    }

    // The check's own reason, word for word.
    void aRefusedPictureWithTheChecksReason() {
        std::string cut = bmpfile::Bitmap(bmpfile::Strokes(40, 20), Kind::Bits24);
        cut.resize(cut.size() - 7);
        const std::string path = place(cut);
        QString error;
        QVERIFY(ui::ReadSignBitmap(path, &error).isNull());
        QCOMPARE(error, QStringLiteral("비트맵이 잘렸습니다: 2454바이트 중 2447바이트만 있습니다"));
    }

    // A file that cannot be opened is told in Korean, then in the system's words, in its language.
    void aMissingFileInTheSystemsWords() {
        QString error;
        QVERIFY(ui::ReadSignBitmap(LinkPath(dir_.filePath("none.bmp")), &error).isNull());
        const bitmap::BitmapVerdict verdict = bitmap::CheckBitmapFile(LinkPath(dir_.filePath("none.bmp")));
        QCOMPARE(verdict.fault, bitmap::BitmapFault::Unreadable);
#ifdef Q_OS_WIN
        wchar_t *text = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        const QString expected = QString::fromWCharArray(text).trimmed();
        LocalFree(text);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(error, QStringLiteral("파일을 열 수 없습니다: ") + expected);
        QCOMPARE(QString::fromStdString(bitmap::RefusalText(verdict)), QStringLiteral("파일을 열 수 없습니다: ") + expected);
#else
        QCOMPARE(error, QStringLiteral("파일을 열 수 없습니다: No such file or directory"));
        QCOMPARE(bitmap::RefusalText(verdict), std::string("파일을 열 수 없습니다: No such file or directory"));
#endif
    }
};

QTEST_GUILESS_MAIN(SignBitmapTest)
#include "SignBitmapTest.moc"
