/*
 * Looks up Verwaltung records by Kennung in three ways: find matches exactly and reports the
 * lowest ID_Verwaltung, anyBeginsWith counts Kennung values starting with a prefix through
 * PrefixMatch's condition, and the static matching compares without regard to letter case and
 * reports up to two ids. Each runs one statement with bound parameters.
 */
#include "instruments/InstrumentLookup.h"

#include "db/PrefixMatch.h"
#include "db/Sql.h"

#include <QSqlQuery>

InstrumentLookup::Found InstrumentLookup::find(const QString &identifier, int *id, QString *error) const
{
    // An empty identifier is reported as not found without querying.
    if (identifier.isEmpty())
        return Found::No;
    QSqlQuery q(m_db);
    // The ORDER BY makes the reported id the lowest when several records share a Kennung.
    if (!Sql::exec(q, QStringLiteral("SELECT ID_Verwaltung FROM Verwaltung WHERE Kennung = ? ORDER BY ID_Verwaltung"), {identifier},
                   "Messmittel nach Kennung suchen")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return Found::Failed;
    }
    if (!q.next())
        return Found::No;
    if (id)
        *id = q.value(0).toInt();
    return Found::Yes;
}

bool InstrumentLookup::anyBeginsWith(const QString &prefix) const
{
    QVariantList values;
    // condition fills `values` with the parameters it refers to; they are bound in that order
    // below.
    const QString condition = PrefixMatch::condition(QStringLiteral("Verwaltung.Kennung"), prefix, &values, true);
    QSqlQuery q(m_db);
    return Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE ") + condition, values, "Kennungen nach Anfang zählen")
           && q.next() && q.value(0).toInt() > 0;
}

namespace {

bool isAscii(const QString &text)
{
    // Any character above 127 rules out the COLLATE NOCASE path, which folds only ASCII letters.
    for (const QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

} // namespace

std::optional<QList<int>> InstrumentLookup::matching(QSqlDatabase registerDb, const QString &identifier)
{
    QSqlQuery q(registerDb);
    // ASCII identifiers go through the case-free index; others compare every letter.
    const QString statement = isAscii(identifier)
        ? QStringLiteral("SELECT ID_Verwaltung FROM Verwaltung WHERE Kennung = ? COLLATE NOCASE LIMIT 2")
        : QStringLiteral("SELECT ID_Verwaltung FROM Verwaltung WHERE upper(Kennung) = upper(?) LIMIT 2");
    // LIMIT 2 is enough to tell none, one and several apart.
    if (!Sql::exec(q, statement, {identifier}, "Messmittel zur Kennung suchen"))
        return std::nullopt;
    QList<int> ids;
    // nullopt comes only from a failed statement; no match gives an empty list.
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}
