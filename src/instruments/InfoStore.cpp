/*
 * Keeps one fixed SQL statement for each list and runs the chosen one on the store's connection,
 * handing the open query to a model. statement only builds text; read executes it and replaces the
 * model's query only on success.
 */
#include "instruments/InfoStore.h"

#include "db/Sql.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

QString InfoStore::statement(List list)
{
    switch (list) {
    case List::Status: return QStringLiteral("SELECT * FROM [Prüfdatum]");
    case List::Users:
        return QStringLiteral("SELECT Verwaltung.Kennung, Werkzeug.Werkzeugname, Namen.[Name 1], Namen.[Name 2]\n"
                              "FROM Namen INNER JOIN (Werkzeug INNER JOIN Verwaltung\n"
                              "ON Werkzeug.ID_Werkzeug = Verwaltung.Typ)\n"
                              "ON (Namen.ID_Namen = Verwaltung.Anwender)\n"
                              "ORDER BY [Name 2] COLLATE DE");
    case List::Scrap: return QStringLiteral("SELECT *\nFROM Schrott\nORDER BY Verschrottet");
    case List::CountByKind:
        // An empty kind code counts nothing, as a missing one does.
        return QStringLiteral("SELECT Werkzeug.Werkzeugname, count(NULLIF(Werkzeug.Typ, '')) AS Anzahl\n"
                              "FROM Verwaltung INNER JOIN Werkzeug\n"
                              "ON Werkzeug.ID_Werkzeug = Verwaltung.Typ\n"
                              "GROUP BY Werkzeug.Werkzeugname");
    // This uses the same rule as the count by kind: a row whose Status is empty or NULL adds
    // nothing to its state's count.
    case List::CountByState:
        return QStringLiteral("SELECT Zustand.Zustand, count(NULLIF(Zustand.Status, '')) AS [Stückzahl]\n"
                              "FROM Verwaltung INNER JOIN Zustand\n"
                              "ON Zustand.ID_Zustand = Verwaltung.Status\n"
                              "GROUP BY Zustand.Zustand");
    }
    // A value outside the enum gives an empty statement, which read still passes to Sql::exec.
    return {};
}

bool InfoStore::read(List list, QSqlQueryModel &model) const
{
    QSqlQuery q(m_db);
    // The last argument names the action for Sql::exec's report. The query is moved into the model
    // only after exec succeeded, so on failure the model keeps its rows.
    if (!Sql::exec(q, statement(list), list == List::CountByState ? "Prüfstatus zählen" : "Info-Liste lesen"))
        return false;
    model.setQuery(std::move(q));
    return true;
}
