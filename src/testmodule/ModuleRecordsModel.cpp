#include "testmodule/ModuleRecordsModel.h"

#include "db/PrefixMatch.h"
#include "db/QueryModels.h"
#include "db/Sql.h"
#include "testmodule/TestModuleSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

bool ModuleRecordsModel::run(QSqlDatabase db, Filter filter, const QString &text)
{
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
    if (!m_db.isValid())
        return false;
    return run(m_db, m_filter, m_text);
}

void ModuleRecordsModel::release()
{
    releaseQuery(*this);
    m_db = QSqlDatabase();
}

int ModuleRecordsModel::idAt(int row) const
{
    return record(row).value(QStringLiteral("IDKB")).toInt();
}

Qt::ItemFlags ModuleRecordsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (!m_writeProtected && index.isValid() && record().fieldName(index.column()) != QLatin1String("IDKB"))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModuleRecordsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString column = record().fieldName(index.column());
    QVariant stored = value;
    const int width = TestModuleSchema::width(QStringLiteral("Kalibrierliste"), column);
    if (width > 0)
        stored = value.toString().left(width);
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("UPDATE Kalibrierliste SET [%1] = ? WHERE IDKB = ?").arg(column),
                   {stored, idAt(index.row())}, "Kalibrierbericht in der Liste ändern")) {
        emit storeFailed(Sql::germanReason(q.lastError()));
        return false;
    }
    const int row = index.row();
    refresh();
    while (rowCount() <= row && canFetchMore())
        fetchMore();
    return true;
}
