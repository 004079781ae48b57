#pragma once

#include <QString>
#include <QStringList>

// The built-in entries of the calibration bench's drop-down lists, its help text and the message
// for a text that is not a number. Empty entries are separators the user may choose as well.
class BenchLists final {
public:
    static QStringList kinds();        // "Messmittel" before it is first entered
    static QStringList tolerances();   // "Toleranz"
    static QStringList visualChecks(); // the visual-check field
    static QStringList findings();     // the calibration finding
    static QString helpText();         // panel "H" beside the options
    // The message for a field text that had to be a number ("Hier fehlt eine Zahl." when blank).
    static QString notANumber(const QString &text);
};
