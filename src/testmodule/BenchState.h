#pragma once

#include "testmodule/BenchColors.h"
#include "testmodule/CalibrationRecord.h"
#include "testmodule/Tolerance.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Everything the bench tab shows: texts, colours, options and where the cursor goes. The
// bench's parts (loading an instrument, the entry grid, saving) work on one of these, and the
// page reads it through BenchController.
//
// Rows are numbered 0 to 5 (the tab's rows 1 to 6).
struct BenchState {
    enum class PointMode { Automatic, Three, Six };          // "Automatisch" / " 3 " / "6"
    using PercentMode = Tolerance::PercentMode;              // "Aus" / "% v.E" / "% v.M."
    enum class Focus { None, Measured, VisualCheck, Save };  // where the cursor goes

    struct Field {
        QString text;
        QColor color;
    };
    struct Row {
        QString label, measured, reference, permitted, deviation, percent, result;
        QColor labelColor, measuredColor, referenceColor, permittedColor, deviationColor, percentColor, resultColor;
    };
    using Address = CalibrationRecord::Address;
    struct SummaryLine {
        QString text;
        bool red = false;
    };
    // The box "Bitte überprüfen Sie die  Daten, bevor Sie abspeichern".
    struct Summary {
        bool visible = false;
        SummaryLine database, testDate, nextTest, interval, referenceId, inspector;
        SummaryLine identifier, kind, visualCheck, finding, state;
        QDate nextTestDate; // the date field of "Nächste Prü."; invalid when there is none
    };
    struct Options {
        bool nachpruefung = true;
        PointMode points = PointMode::Automatic;
        bool clearAfterSave = true;        // Nach "Speichern" löschen
        bool takeReference = true;         // "Referenzwert bei leerem Feld übernehmen"
        PercentMode percent = PercentMode::Off;
        bool autoReference = true;         // "ReferenzID automatsch suchen"
        bool summary = true;               // "Zusammenfassung vor dem Speichern anzeigen."
        bool refreshSelection = true;      // "Auswahl aktuallisieren  Datum > ausfiltern "
        bool refreshSelectionVisible = false;
        bool reminder = true;              // "Hinweis nach dem Speichern anzeigen"
        bool toleranceSign = true;         // "Toleranz  ± Zeichen  einfügen" (summary box)
    };

    // The bench as the tab opens: yellow header fields, the three-point labels, interval 12.
    BenchState();

    // The background of a row's measured, deviation, percent and result fields.
    static QColor baseColor(int row);
    // The address of no instrument: every part "0".
    static Address noAddress();

    std::array<QString, 6> labels() const;
    std::array<QString, 6> references() const;
    std::array<QString, 6> results() const;
    void setThreePointLabels(); // 1.1, 1.2, 2.1, 2.2, 3.1, 3.2
    // The text of "Toleranz", read once into toleranceValue; a value sets both.
    void setTolerance(const QString &text);
    void setTolerance(const Tolerance &value);
    void moveTo(Focus where, int row = -1);
    // "Del Eingabefelder": readings and results go, references and permitted deviations stay.
    void clearInputs();
    // The full clear: the rows' values, the header texts, the visual check, finding, status and
    // release. Labels, reference ID, interval and inspector stay.
    void clear();

    // Header.
    Field identifier, kind, range, tolerance, referenceId; // "Kennung", "Messmittel", "Messbereich", "Toleranz", "ReferenzID"
    QString referenceName, referenceSize;                  // "Referenz:", "Normal"
    QColor quickSelectionColor;
    // What the text of "Toleranz" was read as when it was set (setTolerance); none while the
    // field is blank. The rules work on this, the field shows the text.
    std::optional<Tolerance> toleranceValue;
    // Entry grid.
    std::array<Row, 6> rows;
    // Bottom and status box.
    bool visualTicked = false;
    Field visual;
    QString finding;
    bool released = false; // "Freigegeben" selected, else "Nicht freigegeben"
    QDate testDate;
    Field inspector;
    Field interval;
    QString status;
    QStringList instrumentData; // Name 1, Name 2, Lagerort, Lagerfach, Bemerkung
    Address address;
    int recordCount = 0;     // "Geprüfte Messmittel"
    QString lastCalibrated;  // "Zuletzt kalibriert:"
    Focus focus = Focus::None;
    int focusRow = -1; // the row for Focus::Measured
    Options options;
    Summary summary;
};
