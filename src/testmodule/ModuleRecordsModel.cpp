/*
 * A query model over the open module's Kalibrierliste table. The three show methods all go through
 * `run`, which stores the database, filter and text so that `refresh` can repeat the same query,
 * and `release` forgets them. `data` shows the ISO Datum as German text. `setData` writes one cell
 * straight to the table by IDKB and then reloads. While not write-protected, each column except
 * IDKB is editable.
 */
#include "testmodule/ModuleRecordsModel.h"

#include "common/DateText.h"
#include "db/PrefixMatch.h"
#include "db/QueryModels.h"
#include "db/Sql.h"
#include "testmodule/TestModuleSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

bool ModuleRecordsModel::run(QSqlDatabase db, Filter filter, const QString &text)
{
    // Stored before the query runs, so even after a failed run `refresh` repeats this filter.
    m_db = db;
    m_filter = filter;
    m_text = text;
    QSqlQuery q(db);
    bool ran = false;
    switch (filter) {
    case Filter::All:
        ran = Sql::exec(q, QStringLiteral("SELECT * FROM Kalibrierliste"), "Kalibrierberichte lesen");
        break;
    case Filter::Identifier:
        // The pattern from `PrefixMatch` is used with backslash declared as the escape character.
        // Only this filter sorts, by Kennung.
        ran = Sql::exec(q, QStringLiteral("SELECT * FROM Kalibrierliste WHERE Kennung LIKE ? ESCAPE '\\' ORDER BY Kennung"),
                        {PrefixMatch::pattern(text)}, "Kalibrierberichte nach Kennung filtern");
        break;
    case Filter::Result:
        ran = Sql::exec(q, QStringLiteral("SELECT * FROM Kalibrierliste WHERE Ergebnis LIKE ? ESCAPE '\\'"),
                        {PrefixMatch::pattern(text)}, "Kalibrierberichte nach Ergebnis filtern");
        break;
    }
    if (!ran)
        return false;
    setQuery(std::move(q));
    // The query has already been executed, but `setQuery` can still report an error through
    // `lastError`.
    if (lastError().isValid()) {
        Sql::logFailure("Kalibrierberichte anzeigen", lastError());
        return false;
    }
    return true;
}

bool ModuleRecordsModel::showAll(QSqlDatabase db)
{
    return run(db, Filter::All, {});
}

bool ModuleRecordsModel::showIdentifier(QSqlDatabase db, const QString &prefix)
{
    return run(db, Filter::Identifier, prefix);
}

bool ModuleRecordsModel::showResult(QSqlDatabase db, const QString &result)
{
    return run(db, Filter::Result, result);
}

bool ModuleRecordsModel::refresh()
{
    // Before any show method, or after `release`, there is no database and so nothing to repeat.
    if (!m_db.isValid())
        return false;
    return run(m_db, m_filter, m_text);
}

void ModuleRecordsModel::release()
{
    releaseQuery(*this);
    // Resetting the handle makes a later `refresh` return false instead of querying the released
    // database.
    m_db = QSqlDatabase();
}

int ModuleRecordsModel::idAt(int row) const
{
    // A row outside the model gives an empty record, so the result is 0.
    return record(row).value(QStringLiteral("IDKB")).toInt();
}

Qt::ItemFlags ModuleRecordsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    // IDKB stays read-only because `setData` finds the table row by it.
    if (!m_writeProtected && index.isValid() && record().fieldName(index.column()) != QLatin1String("IDKB"))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModuleRecordsModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role);
    // Only non-null Datum values are converted. Text that does not parse is shown as stored.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.isValid()
        && record().fieldName(index.column()) == QLatin1String("Datum") && !value.isNull()) {
        if (const auto dateTime = DateText::parseDateTime(value.toString()))
            return DateText::formatShown(*dateTime);
    }
    return value;
}

bool ModuleRecordsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString column = record().fieldName(index.column());
    QVariant stored = value;
    if (column == QLatin1String("Datum")) {
        // Only a date (with or without time) is taken, and stored in the module's ISO form; an
        // emptied field leaves the record without a date.
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            // A null string variant, so the column is written as SQL NULL.
            stored = QVariant(QMetaType::fromType<QString>());
        } else if (const auto dateTime = DateText::parseDateTime(text)) {
            stored = DateText::formatDateTime(*dateTime);
        } else {
            emit storeFailed(QStringLiteral("\"%1\" ist kein Datum.\n\nBitte geben Sie das Prüfdatum als Datum ein, "
                                            "z. B. 15.12.2026 oder 15.12.2026 10:30.")
                                 .arg(text));
            return false;
        }
    } else if (const int width = TestModuleSchema::width(QStringLiteral("Kalibrierliste"), column); width > 0) {
        stored = value.toString().left(width);
    }
    QSqlQuery q(m_db);
    // The column name comes from the query's own record and is put in brackets inside the
    // statement.
    if (!Sql::exec(q, QStringLiteral("UPDATE Kalibrierliste SET [%1] = ? WHERE IDKB = ?").arg(column),
                   {stored, idAt(index.row())}, "Kalibrierbericht in der Liste ändern")) {
        emit storeFailed(QStringLiteral("Die Änderung kann nicht gespeichert werden.\n\n") + Sql::germanReason(q.lastError()));
        return false;
    }
    // `refresh` reloads from the start and rows are fetched on demand. The row number is therefore
    // kept, and fetching goes on until that row exists again or nothing more can be fetched. The
    // result of `refresh` is not checked.
    const int row = index.row();
    refresh();
    while (rowCount() <= row && canFetchMore())
        fetchMore();
    return true;
}
