#pragma once

#include <QString>
#include <array>
#include <vector>

// One row of table Prüfwerte in the template register. A null QString (QString()) is stored
// as NULL, an empty but non-null one (QStringLiteral("")) as an empty text.
struct PruefwertRow {
    int id = 0;                    // ID_Messwerte
    QString messbereich;           // Messbereich, at most 20 characters
    QString gruppe;                // Gruppe, at most 20 characters
    std::array<QString, 10> werte; // Prüfwert 1 .. Prüfwert 10, at most 15 characters each
    QString toleranz;              // Toleranz, at most 15 characters
};

// The 4,960 measuring ranges of the template register, in ascending identifier order.
std::vector<PruefwertRow> pruefwerteTemplateRows();
