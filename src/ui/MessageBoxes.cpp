#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {
namespace {

void Show(QMessageBox::Icon icon, QWidget *parent, QString text) {
    // The link's messages break lines with CR LF; a label wants LF alone.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a path or an amount is never markup
    box.exec();
}

} // namespace

QString ProgramTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowMessageBox(QWidget *parent, const QString &text) {
    Show(QMessageBox::NoIcon, parent, text);
}

void ReportError(QWidget *parent, const QString &text) {
    Show(QMessageBox::Critical, parent, text);
}

} // namespace ui
