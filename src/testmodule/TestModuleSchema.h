#pragma once

#include <QString>
#include <QStringList>

// The three tables of a test-module file ("Prüfmodul"): the calibration records, the client's
// address and the reference standards. Widths are the declared VARCHAR lengths; the program
// cuts texts to them when it writes. Columns that hold the program's own texts (tolerance,
// references, computed deviations and percentages, the joined finding and user name) are
// declared wide enough never to cut them; SQLite keeps whole texts in the narrower
// declarations of older module files, so the same widths apply to those.
class TestModuleSchema final {
public:
    static QStringList tables();                   // CREATE TABLE statements, in creation order
    static QStringList recordColumns();            // Kalibrierliste in column order
    static QStringList addressColumns();           // Adresse
    static QStringList referenceColumns();         // Referenzliste
    static int width(const QString &table, const QString &column); // 0 for non-text columns
};
