#pragma once

#include "testmodule/Tolerance.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

// The calibration record the bench saves, built from what the bench shows: the values of one
// row of Kalibrierliste and the update of the instrument's record in the register (date of the
// last test and state).
class CalibrationRecord final {
public:
    // The instrument's address, taken from the current selection and stored with the record.
    struct Address {
        QString salutation, firstName, name, street, town, telephone;
    };
    // The texts of one row of the entry grid.
    struct Point {
        QString label, measured, reference, permitted, deviation, percent, result;
    };
    // The bench as it stands when "Speichern" is pressed.
    struct Values {
        QString identifier, kind, range, referenceId, inspector;
        std::optional<Tolerance> tolerance; // none when the field is blank
        QString visualCheck, finding;
        QStringList instrumentData; // Name 1, Name 2, Lagerort, Lagerfach, Bemerkung
        Address address;
        std::array<Point, 6> points;
        bool released = false;
        QDate testDate;
        QString interval;          // months
        bool toleranceSign = true; // "Toleranz  ± Zeichen  einfügen"
    };
    // The register's instrument record to set: identifier, date of the last test, state.
    struct InstrumentUpdate {
        QString identifier;
        QDate testDate;
        int state = 0;
    };

    explicit CalibrationRecord(Values values) : m_values(std::move(values)) {}

    // The date of the next test: one day after the test, then the interval in calendar months.
    // Nothing when the instrument is not released or has no interval; *badInterval is set when
    // the interval is not a whole number.
    std::optional<QDate> nextTestDate(bool *badInterval) const;

    // Column name → value for Kalibrierliste. Every text is written, even an empty one, except
    // a reference and its permitted deviation without a reading, and R1 without a next date.
    QVariantMap columns() const;

    InstrumentUpdate instrumentUpdate() const;

    // "Freigegeben" or "Nicht freigegeben", the column Ergebnis.
    static QString resultText(bool released);
    // The register state of a stored result: "In Ordnung" for exactly "Freigegeben", else "Defekt".
    static int stateOf(const QString &result);

private:
    Values m_values;
};
