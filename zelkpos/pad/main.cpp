// zelkpos-pad: the virtual sign pad that the stand-in library starts for a
// signature request. It prints its answer on standard output ("confirmed"
// and the strokes drawn, "cancelled" or "timeout", then "end") and exits
// with status 0; anything else is a pad that failed.
//
// usage: zelkpos-pad --record HEX [--port P] [--keys C,X,R] [--path DIR] [--timeout SECONDS]
#include "VirtualPad.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption record(QStringLiteral("record"), QStringLiteral("the signature record, hex"), QStringLiteral("hex"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("COM port"), QStringLiteral("port"));
    const QCommandLineOption keys(QStringLiteral("keys"), QStringLiteral("confirm,cancel,correct"), QStringLiteral("codes"), QStringLiteral("13,27,8"));
    const QCommandLineOption path(QStringLiteral("path"), QStringLiteral("signature directory"), QStringLiteral("dir"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("seconds without a key"), QStringLiteral("seconds"), QStringLiteral("120"));
    parser.addOptions({record, port, keys, path, timeout});
    parser.process(application);

    PadSettings settings;
    settings.record = ParsePadRecord(parser.value(record).toLatin1());
    settings.port = parser.value(port);
    settings.path = parser.value(path);
    const QStringList codes = parser.value(keys).split(QLatin1Char(','));
    if (codes.size() == 3) {
        settings.confirmKey = codes[0].toInt();
        settings.cancelKey = codes[1].toInt();
        settings.correctKey = codes[2].toInt();
    }
    const int seconds = parser.value(timeout).toInt();
    settings.timeoutMs = seconds > 0 && seconds <= 86400 ? seconds * 1000 : 120000;

    VirtualPad pad(settings);
    QObject::connect(&pad, &VirtualPad::finished, &application, [&](int result) {
        std::fputs(pad.answerText(result).toUtf8().constData(), stdout);
        application.exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
    });
    pad.showCentred();
    return application.exec();
}
