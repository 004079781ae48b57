#include "testmodule/ModuleRecordsModel.h"

#include "db/PrefixMatch.h"
#include "db/QueryModels.h"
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
    switch (filter) {
    case Filter::All:
        q.prepare(QStringLiteral("SELECT * FROM Kalibrierliste"));
        break;
    case Filter::Identifier:
        q.prepare(QStringLiteral("SELECT * FROM Kalibrierliste WHERE Kennung LIKE ? ESCAPE '\\' ORDER BY Kennung"));
        q.addBindValue(PrefixMatch::pattern(text));
        break;
    case Filter::Result:
        q.prepare(QStringLiteral("SELECT * FROM Kalibrierliste WHERE Ergebnis LIKE ? ESCAPE '\\'"));
        q.addBindValue(PrefixMatch::pattern(text));
        break;
    }
    if (!q.exec())
        return false;
    setQuery(std::move(q));
    return !lastError().isValid();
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
    q.prepare(QStringLiteral("UPDATE Kalibrierliste SET [%1] = ? WHERE IDKB = ?").arg(column));
    q.addBindValue(stored);
    q.addBindValue(idAt(index.row()));
    if (!q.exec()) {
        emit storeFailed(q.lastError().text());
        return false;
    }
    const int row = index.row();
    refresh();
    while (rowCount() <= row && canFetchMore())
        fetchMore();
    return true;
}
