#pragma once

#include <QString>
#include <QStringList>

// The built-in entries of the calibration bench's drop-down lists and its help text. Empty
// entries are separators the user may choose as well.
class BenchLists final {
public:
    static QStringList kinds();        // "Messmittel" before it is first entered
    static QStringList tolerances();   // "Toleranz"
    static QStringList visualChecks(); // the visual-check field
    static QStringList findings();     // the calibration finding
    static QString helpText();         // panel "H" beside the options
};
