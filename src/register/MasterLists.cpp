/*
 * Serves every pick list from one fixed statement over the connection held since construction.
 * items reads the first two columns as identifier and text, and texts reads only the first column.
 * Both use forward-only queries, bind optional values to the ? placeholders in order, and return
 * an empty list on a closed connection or a failed statement. read instead hands a whole-table
 * query to a QSqlQueryModel for the choice grids. The ORDER BY clauses depend on a collation named
 * DE being available on the connection.
 */
#include "register/MasterLists.h"

#include "db/Sql.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

QString MasterLists::statement(Table table)
{
    // Only Persons and Places are sorted; Kinds, States and Addresses come back in whatever order
    // the engine returns.
    switch (table) {
    case Table::Kinds: return QStringLiteral("SELECT * FROM Werkzeug");
    case Table::Persons: return QStringLiteral("SELECT * FROM Namen ORDER BY [Name 2] COLLATE DE");
    case Table::Places: return QStringLiteral("SELECT * FROM Lagerort ORDER BY Lagerort COLLATE DE");
    case Table::States: return QStringLiteral("SELECT * FROM Zustand");
    case Table::Addresses: return QStringLiteral("SELECT * FROM Adressen");
    }
    return {};
}

void MasterLists::read(Table table, QSqlQueryModel &model, const char *operation) const
{
    QSqlQuery q(m_db);
    // The result of exec is ignored, and the query is moved into the model whether or not it ran,
    // so q must not be used afterwards.
    Sql::exec(q, statement(table), operation);
    model.setQuery(std::move(q));
}

QVector<MasterLists::Item> MasterLists::items(const QString &sql, const QVariantList &values) const
{
    QVector<Item> list;
    if (!m_db.isOpen())
        return list;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, sql, values, "Auswahlliste lesen"))
        return list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

QStringList MasterLists::texts(const QString &sql) const
{
    QStringList list;
    if (!m_db.isOpen())
        return list;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, sql, "Auswahlliste lesen"))
        return list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

QVector<MasterLists::Item> MasterLists::holdersByFirstName() const
{
    // Shows Name 1 but uses the same ORDER BY as holdersBySecondName, secondNames and firstNames,
    // so position i in each of these lists is the same person as long as Name 2 values are
    // distinct.
    return items(QStringLiteral("SELECT ID_Namen, [Name 1] FROM Namen ORDER BY [Name 2] COLLATE DE"));
}

QVector<MasterLists::Item> MasterLists::holdersBySecondName() const
{
    return items(QStringLiteral("SELECT ID_Namen, [Name 2] FROM Namen ORDER BY [Name 2] COLLATE DE"));
}

QVector<MasterLists::Item> MasterLists::holdersBySecondName(const QString &firstName) const
{
    return items(QStringLiteral("SELECT ID_Namen, [Name 2] FROM Namen WHERE [Name 1] = ? ORDER BY [Name 2] COLLATE DE"),
                 {firstName});
}

QVector<MasterLists::Item> MasterLists::addresses() const
{
    return items(QStringLiteral("SELECT Adressen_inc, Name FROM Adressen"));
}

QVector<MasterLists::Item> MasterLists::kinds() const
{
    return items(QStringLiteral("SELECT ID_Werkzeug, Werkzeugname FROM Werkzeug"));
}

QVector<MasterLists::Item> MasterLists::places() const
{
    return items(QStringLiteral("SELECT ID_Lagerort, Lagerort FROM Lagerort ORDER BY Lagerort COLLATE DE"));
}

QVector<MasterLists::Item> MasterLists::compartments(const QString &place) const
{
    // Matches the place text exactly. Each result is a Lagerort row whose identifier stands for
    // that place and one compartment.
    return items(QStringLiteral("SELECT ID_Lagerort, Lagerfach FROM Lagerort WHERE Lagerort = ? ORDER BY Lagerfach COLLATE DE"),
                 {place});
}

QVector<MasterLists::Item> MasterLists::states() const
{
    return items(QStringLiteral("SELECT ID_Zustand, Zustand FROM Zustand"));
}

QVector<MasterLists::Item> MasterLists::pictures() const
{
    // ID_Bilder breaks ties so that pictures with the same name keep a fixed order.
    return items(QStringLiteral("SELECT ID_Bilder, Bildname FROM Bilder ORDER BY Bildname COLLATE DE, ID_Bilder"));
}

QStringList MasterLists::kindCodes() const
{
    // kindCodes and kindNames share the ID_Werkzeug order, so position i of one pairs with
    // position i of the other.
    return texts(QStringLiteral("SELECT Typ FROM Werkzeug ORDER BY ID_Werkzeug"));
}

QStringList MasterLists::kindNames() const
{
    return texts(QStringLiteral("SELECT Werkzeugname FROM Werkzeug ORDER BY ID_Werkzeug"));
}

QStringList MasterLists::secondNames() const
{
    return texts(QStringLiteral("SELECT [Name 2] FROM Namen ORDER BY [Name 2] COLLATE DE"));
}

QStringList MasterLists::firstNames() const
{
    return texts(QStringLiteral("SELECT [Name 1] FROM Namen ORDER BY [Name 2] COLLATE DE"));
}

QStringList MasterLists::placeNames() const
{
    return texts(QStringLiteral("SELECT Lagerort FROM Lagerort ORDER BY Lagerort COLLATE DE"));
}
