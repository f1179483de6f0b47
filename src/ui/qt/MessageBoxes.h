// The program's message boxes, with the platform's own look and keys.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// The caption of every box: the executable's file name without extension.
QString ProgramTitle();

// A modal box without an icon, one OK button; returns when it is closed.
void ShowMessageBox(QWidget *parent, const QString &text);

// The application's error report for what the toolkit could not do: a
// modal box with the error icon and one OK button.
void ReportError(QWidget *parent, const QString &text);

} // namespace ui
