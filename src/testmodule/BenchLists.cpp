/*
 * Supplies fixed content for the calibration bench: the entries of its drop-down lists, the help
 * text for the point options and the message for a field that should hold a number. Each list is
 * built anew on every call and returned by value, so a caller may change its copy freely. Empty
 * QString() entries stand between groups of related entries, and entries appear in exactly the
 * order written.
 */
#include "testmodule/BenchLists.h"

// Ten kinds, then one empty entry. The kind that selectInstrument reads from the Werkzeugname
// column is not checked against this list.
QStringList BenchLists::kinds()
{
    return {QStringLiteral("Tiefenmaß"),
        QStringLiteral("Meßschieber"),
        QStringLiteral("Mikrometer"),
        QStringLiteral("Drehzahlmesser"),
        QStringLiteral("Messuhr"),
        QStringLiteral("Druckmesser"),
        QStringLiteral("Drehmomentschlüssel"),
        QStringLiteral("Durchflussanzeiger"),
        QStringLiteral("Temperaturmesser"),
        QStringLiteral("Multimeter"),
        QString()};
}

// Groups, split by empty entries: end-value percentages ("v.E"), decimals written with a comma,
// micrometre values, finer end-value percentages and plain percentages. Each entry is plain text;
// it becomes a tolerance only when set on the bench state.
QStringList BenchLists::tolerances()
{
    return {QStringLiteral("5 %  v.E"),
        QString(),
        QStringLiteral("10 % v.E"),
        QString(),
        QStringLiteral("0,1"),
        QStringLiteral("0,05"),
        QStringLiteral("0,02"),
        QStringLiteral("0,03"),
        QStringLiteral("0,02"),
        QStringLiteral("0,01"),
        QStringLiteral("0,007"),
        QStringLiteral("0,005"),
        QStringLiteral("0,002"),
        QString(),
        QStringLiteral("2 µm"),
        QStringLiteral("4 µm"),
        QStringLiteral("5 µm"),
        QStringLiteral("6 µm"),
        QStringLiteral("8 µm"),
        QStringLiteral("10 µm"),
        QStringLiteral("12 µm"),
        QStringLiteral("14 µm"),
        QStringLiteral("15 µm"),
        QStringLiteral("16 µm"),
        QStringLiteral("18 µm"),
        QStringLiteral("20 µm"),
        QStringLiteral("25 µm"),
        QStringLiteral("30 µm"),
        QStringLiteral("40 µm"),
        QStringLiteral("50 µm"),
        QStringLiteral("60 µm"),
        QStringLiteral("80 µm"),
        QString(),
        QStringLiteral("0,25 %  v.E."),
        QStringLiteral("0,5 %  v.E."),
        QStringLiteral("0,75 %  v.E."),
        QStringLiteral("1 %  v.E."),
        QStringLiteral("1,25 %  v.E."),
        QStringLiteral("1,75 %  v.E."),
        QStringLiteral("2 %  v.E."),
        QStringLiteral("2,5 %  v.E."),
        QStringLiteral("2,75 % v.E."),
        QStringLiteral("3 %  v.E."),
        QStringLiteral("4 %  v.E."),
        QStringLiteral("5 %  v.E."),
        QStringLiteral("6 %  v.E."),
        QStringLiteral("8 %  v.E."),
        QStringLiteral("10 %   v.E."),
        QStringLiteral("12 %  v.E."),
        QStringLiteral("14 %  v.E."),
        QStringLiteral("16 %  v.E."),
        QString(),
        QStringLiteral("0,25 %"),
        QStringLiteral("0,5%"),
        QStringLiteral("0,75 %"),
        QStringLiteral("1 %"),
        QStringLiteral("2 %"),
        QStringLiteral("4 %"),
        QStringLiteral("5 %"),
        QStringLiteral("6 %"),
        QStringLiteral("8 %"),
        QStringLiteral("10 %"),
        QStringLiteral("12 %"),
        QStringLiteral("14 %"),
        QStringLiteral("16 %")};
}

// The first entry is the passing text. After the separator following "Das Messwerkzeug fehlt."
// come defect descriptions, and two empty entries close the list.
QStringList BenchLists::visualChecks()
{
    return {QStringLiteral("Sichtprüfung in Ordnung."),
        QString(),
        QStringLiteral("Das Messwerkzeug fehlt."),
        QString(),
        QStringLiteral("Display matt"),
        QStringLiteral("Display defekt"),
        QStringLiteral("Display gebrochen"),
        QStringLiteral("Messskala unleserlich"),
        QStringLiteral("Messskala undefiniert"),
        QStringLiteral("Verrostet"),
        QStringLiteral("Verbogen,"),
        QStringLiteral("Schwergängig"),
        QStringLiteral("Unbrauchbar"),
        QStringLiteral("Undicht"),
        QStringLiteral("Beschädigt"),
        QStringLiteral("Spiel in den Führungen"),
        QStringLiteral("Messschnabel abgenutzt"),
        QStringLiteral("Ausgeschlagen"),
        QStringLiteral("Feststellschraube fehlt."),
        QStringLiteral("Nicht einstellbar"),
        QStringLiteral("Die Batterie ist leer."),
        QStringLiteral("Messwerte unplausibel."),
        QString(),
        QString()};
}

// Groups: no calibration, values in or out of order, drifting or unreached values, interval notes
// and missing tools, followed by five empty entries.
QStringList BenchLists::findings()
{
    return {QStringLiteral("- Kalibrierwerkzeug fehlt, extern Prüfen."),
        QStringLiteral("- Keine Kalibrierung durchgeführt."),
        QString(),
        QStringLiteral("-  Messwerte in Ordnung."),
        QStringLiteral("-  Messwerte nicht in Ordnung."),
        QString(),
        QStringLiteral("-  Einstellwerte wandern."),
        QStringLiteral("-  Nullanzeige wird nicht erreicht."),
        QStringLiteral("-  Startwert wird nicht erreicht."),
        QStringLiteral("-  Endwert wird nicht erreicht."),
        QString(),
        QStringLiteral("-  Prüfintervall 24 Monate"),
        QStringLiteral("-  Prüfintervall 36 Monate"),
        QString(),
        QStringLiteral("-  Messwerkzeug fehlt."),
        QStringLiteral("-  Kalibrierwerkzeug fehlt."),
        QString(),
        QString(),
        QString(),
        QString(),
        QString()};
}

// Describes the point modes that loadPoints acts on. In Automatic, fewer than four test values
// give three points and more than three give six. Under Nachprüfung, rows 1.2, 2.2 and 3.2 get the
// focus on a deviation.
QString BenchLists::helpText()
{
    return QStringLiteral(
        "Einstellungen für den Prüfablauf.\n"
        "\n"
        "O  6     =  \n"
        "Es werden 6 Prüfwerte aus der Datenbank oder aus dem ausgewähltem  Muster eingelesen.  (Muster =  unten Rechts)\n"
        "O 3  =\n"
        "Es werden 3 Prüfwerte aus der Datenbank oder aus dem ausgewähltem  Muster eingelesen.\n"
        "O Automatisch\n"
        "Es werden  je nach Anzahl der Prüfwerte in der Datenbank die Werte eingelesen.\n"
        "\n"
        "Zum Beispiel:\n"
        "Anzahl der Prüfwerte < 4    drei Prüfwerte oder   > 3  6 Prüfwerte.\n"
        "Falls Sie  keine Prüfwerte eingegeben haben, müssen Sie O 3  oder  O 6 Prüfwerte manuell einstellen und die Werte im Muster oder direkt eintragen.  \n"
        "\n"
        "[] Nachprüfung  nur bei drei Prüfwerten möglich.Die Prüfpunkte 1.2  2.2  und  3.2  werden bei einer Abweichung der Messtoleranz automatisch fokussiert.\n"
        "\n"
        "Falls Sie grundsätzlich die drei Prüfwerte doppelt abarbeiten möchten, wählen sie vor dem Einlesen des Messwerkzeuges \n"
        "drei Prüfwerte und danach klicken Sie auf sechs Prüfwerte.\n"
        "Sie können die Prüfwerte (Normale) und Messtoleranz  jederzeit ändern,beachten Sie aber das Sie danach auf das  >Button Toleranz <  berechnen klicken.\n"
        "\n"
        "Bitte überprüfen Sie die Prüfwerte vor dem Abspeichern auf Plausibilität.");
}

// The text is trimmed both for the blank test and for the quote. So "  4.1 " yields "\"4.1\" ist
// keine gültige Zahl.", followed by the hint to write numbers with a comma.
QString BenchLists::notANumber(const QString &text)
{
    const QString what = text.trimmed().isEmpty() ? QStringLiteral("Hier fehlt eine Zahl.")
                                                  : QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text.trimmed());
    return what + QStringLiteral("\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.");
}
