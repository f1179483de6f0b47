// What the virtual pad reads from the signature record it was sent.
#pragma once

#include <QString>
#include <QStringList>

struct PadRecord {
    QByteArray bytes;    // the record as received, up to and including 0xFF
    QString amount;      // field 1
    QString prompt;      // field 2, as the pad shows it
    QString legend;      // field 3
    QStringList keyTexts; // the legend's three parts: confirm, cancel, correct
};

// Decodes a record given as hex bytes; fields in code page 949 are decoded
// through the system's converter. Missing fields are left empty.
PadRecord ParsePadRecord(const QByteArray &hex);
