#pragma once

#include <QSqlDatabase>
#include <QString>

// A calibration history the history tests share: three calibrations a year apart (1 March 2021,
// 2022 and 2023, 08:00, "Prüfbericht <year>.kbb", records 1 to 3, by Meier), each with two
// points on lines 1 and 3, ±0.02 permitted. The point on line 1 drifts by 0.006 a year; the one
// on line 3 stays at 0, unless the last calibration is to fail: then it stands at 0.03 there and
// that calibration is "Nicht freigegeben".
struct HistoryFixture {
    QString firstPoint = QStringLiteral("1");
    QString secondPoint = QStringLiteral("2");
    bool lastFails = false;

    // Writes the three calibrations for `identifier` in one transaction; false (with *error)
    // when they cannot be stored.
    bool write(QSqlDatabase db, const QString &identifier, QString *error = nullptr) const;
};
