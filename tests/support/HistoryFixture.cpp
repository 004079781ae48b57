/*
 * Writes the shared calibration history through HistoryStore, one append of two rows per year,
 * inside a single transaction that is committed only after all three appends succeeded.
 */
#include "support/HistoryFixture.h"

#include "db/Transaction.h"
#include "instruments/HistoryStore.h"

bool HistoryFixture::write(QSqlDatabase db, const QString &identifier, QString *error) const
{
    Transaction t(db);
    for (int i = 0; i < 3; ++i) {
        const bool fails = lastFails && i == 2;
        QList<CalibrationHistory::Row> rows;
        for (int line : {1, 3}) {
            CalibrationHistory::Row r;
            r.dateTime = QDateTime(QDate(2021 + i, 3, 1), QTime(8, 0));
            r.module = QStringLiteral("Prüfbericht %1.kbb").arg(2021 + i);
            r.recordNumber = i + 1;
            r.inspector = QStringLiteral("Meier");
            r.result = fails ? QStringLiteral("Nicht freigegeben") : QStringLiteral("Freigegeben");
            r.finding = QStringLiteral("- Messwerte in Ordnung.");
            r.line = line;
            r.point = line == 1 ? firstPoint : secondPoint;
            r.permitted = 0.02;
            r.deviation = line == 1 ? 0.006 * i : (fails ? 0.03 : 0.0);
            // Only a deviation beyond the 0.02 permitted counts, so only the failing 0.03 becomes
            // "Abweichung"; 0.012 stays "in Ordnung".
            r.verdict = r.deviation && qAbs(*r.deviation) > 0.02 ? QStringLiteral("Abweichung") : QStringLiteral("in Ordnung");
            rows << r;
        }
        // A failed append returns before commit, so the earlier years are never committed.
        if (!HistoryStore::append(db, identifier, rows, error))
            return false;
    }
    if (!t.commit()) {
        if (error)
            *error = t.error();
        return false;
    }
    return true;
}
