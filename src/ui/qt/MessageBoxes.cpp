#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {
namespace {

void Show(QMessageBox::Icon icon, QWidget *parent, const QString &text) {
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
