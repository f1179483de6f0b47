#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace ui {
namespace {

void Show(QMessageBox::Icon icon, QWidget *parent, QString text) {
    // The link's messages break lines with CR LF; a label wants LF alone.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(icon, ProgramTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // a path or an amount is never markup
    // A box shown while the library is busy wants the arrow to be closed.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy) QGuiApplication::restoreOverrideCursor();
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
