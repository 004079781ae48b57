/*
 * Reads the rows of a label statement into Row values, column by column. Reading fails as a whole,
 * with a German reason in *error, when execution or the walk over the rows fails.
 */
#include "instruments/LabelStore.h"

#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<QList<LabelStore::Row>> LabelStore::rows(const QString &statement, const QVariantList &values, QString *error) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, statement, values, "Etiketten der Auswahl lesen")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return std::nullopt;
    }
    QList<Row> rows;
    while (q.next())
        rows.append(Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3), q.value(4)});
    // An error during the walk is checked on its own, so a partly read result is never returned as
    // complete.
    if (q.lastError().isValid()) {
        Sql::logFailure("Etiketten der Auswahl lesen", q.lastError());
        if (error)
            *error = Sql::germanReason(q.lastError());
        return std::nullopt;
    }
    return rows;
}
