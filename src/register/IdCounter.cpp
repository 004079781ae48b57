/*
 * Maps each counter to its column in Inc, the table it numbers and that table's key column, and
 * uses these three names to hand out, repair and read identifiers. create, catchUp and current all
 * address the same row of Inc, the one with the lowest ID_Tabellen, so they agree on where the
 * counters live. create opens a transaction, increments the counter and reads the new value back
 * in one statement, then passes that value to the caller's RowWriter. The transaction is committed
 * only after the row has been stored.
 */
#include "register/IdCounter.h"

#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

// The empty string after each switch is reached only for a value outside the enumeration.
QString IdCounter::column(Counter counter)
{
    switch (counter) {
    case Counter::Verwaltung: return QStringLiteral("VerwaltungInc");
    case Counter::Name: return QStringLiteral("NameInc");
    case Counter::Lagerort: return QStringLiteral("LagerortInc");
    case Counter::Werkzeuge: return QStringLiteral("WerkzeugeInc");
    case Counter::Zustand: return QStringLiteral("ZustandInc");
    case Counter::Pruefwerte: return QStringLiteral("PrüfwerteInc");
    case Counter::Adressen: return QStringLiteral("AdressenInc");
    case Counter::Referenzen: return QStringLiteral("ReferenzenInc");
    case Counter::Bilder: return QStringLiteral("BilderInc");
    case Counter::Dokumente: return QStringLiteral("DokumenteInc");
    case Counter::Schrott: return QStringLiteral("SchrottInc");
    case Counter::Kenner: return QStringLiteral("KennerInc");
    }
    return {};
}

QString IdCounter::table(Counter counter)
{
    switch (counter) {
    case Counter::Verwaltung: return QStringLiteral("Verwaltung");
    case Counter::Name: return QStringLiteral("Namen");
    case Counter::Lagerort: return QStringLiteral("Lagerort");
    case Counter::Werkzeuge: return QStringLiteral("Werkzeug");
    case Counter::Zustand: return QStringLiteral("Zustand");
    case Counter::Pruefwerte: return QStringLiteral("Prüfwerte");
    case Counter::Adressen: return QStringLiteral("Adressen");
    case Counter::Referenzen: return QStringLiteral("Referenzen");
    case Counter::Bilder: return QStringLiteral("Bilder");
    case Counter::Dokumente: return QStringLiteral("Dokumente");
    case Counter::Schrott: return QStringLiteral("Schrott");
    case Counter::Kenner: return QStringLiteral("Kenner");
    }
    return {};
}

// The key columns follow no single pattern (ID_Messwerte for Pruefwerte, Adressen_inc for
// Adressen, ID_User for Kenner), and catchUp splices them into SQL, so each must name a real
// column of the table returned by table().
QString IdCounter::keyColumn(Counter counter)
{
    switch (counter) {
    case Counter::Verwaltung: return QStringLiteral("ID_Verwaltung");
    case Counter::Name: return QStringLiteral("ID_Namen");
    case Counter::Lagerort: return QStringLiteral("ID_Lagerort");
    case Counter::Werkzeuge: return QStringLiteral("ID_Werkzeug");
    case Counter::Zustand: return QStringLiteral("ID_Zustand");
    case Counter::Pruefwerte: return QStringLiteral("ID_Messwerte");
    case Counter::Adressen: return QStringLiteral("Adressen_inc");
    case Counter::Referenzen: return QStringLiteral("ID_Referenz");
    case Counter::Bilder: return QStringLiteral("ID_Bilder");
    case Counter::Dokumente: return QStringLiteral("ID_Dokumente");
    case Counter::Schrott: return QStringLiteral("ID_Schrott");
    case Counter::Kenner: return QStringLiteral("ID_User");
    }
    return {};
}

// Lists each enumerator once, in enum order; catchUp walks only this list, so a counter added to
// the enum but not here is never caught up.
QList<IdCounter::Counter> IdCounter::all()
{
    return {Counter::Verwaltung, Counter::Name,       Counter::Lagerort, Counter::Werkzeuge,
            Counter::Zustand,    Counter::Pruefwerte, Counter::Adressen, Counter::Referenzen,
            Counter::Bilder,     Counter::Dokumente,  Counter::Schrott,  Counter::Kenner};
}

bool IdCounter::catchUp(QSqlDatabase db, QString *error)
{
    for (Counter counter : all()) {
        QSqlQuery q(db);
        // The counter is raised only when the table's highest key exceeds it, and a NULL counter
        // counts as -2147483648, the smallest 32-bit value, so any existing key raises it. For
        // example, counter 40 and highest key 57 gives 57, while counter 60 and highest key 57
        // leaves 60. An empty table yields MAX NULL, the comparison is not true, and nothing
        // changes.
        const QString statement = QStringLiteral(
            "UPDATE Inc SET [%1] = (SELECT MAX([%2]) FROM [%3]) "
            "WHERE ID_Tabellen = (SELECT MIN(ID_Tabellen) FROM Inc) "
            "AND (SELECT MAX([%2]) FROM [%3]) > IFNULL([%1], -2147483648)")
                                      .arg(column(counter), keyColumn(counter), table(counter));
        // Stops at the first failing counter. Updates already made to earlier counters stay in the
        // caller's transaction, and the caller decides what happens to them.
        if (!Sql::exec(q, statement, "Zähler nachführen")) {
            if (error)
                *error = Sql::germanReason(q.lastError());
            return false;
        }
    }
    return true;
}

QString IdCounter::failureMessage(Counter counter)
{
    // Referenzen and Bilder return an empty text, so create shows nothing for them; Dokumente has
    // its own text and every other counter shares one.
    switch (counter) {
    case Counter::Referenzen:
    case Counter::Bilder:
        return {};
    case Counter::Dokumente:
        return QStringLiteral("FEHLER  BEIM INDEX ANLEGEN");
    default:
        return QStringLiteral("INC Fehler");
    }
}

IdCounter::Result IdCounter::create(QSqlDatabase db, Counter counter, const RowWriter &insertRow, Prompter *prompter)
{
    // Used only when taking the number fails. It shows the message only when a prompter was given
    // and the counter has a message, and the result always carries id 0.
    auto counterFailed = [&](const QString &error) {
        const QString message = failureMessage(counter);
        if (prompter && !message.isEmpty())
            prompter->message(Prompter::Kind::Error, message);
        return Result{Result::Outcome::CounterFailed, 0, error};
    };

    Transaction transaction(db);
    if (!transaction.active())
        return counterFailed(transaction.error());
    int id = 0;
    {
        QSqlQuery q(db);
        const QString col = column(counter);
        // Increments and reads back in one statement: with the counter at 41, the row becomes 42
        // and 42 is returned as the new identifier.
        if (!Sql::exec(q, QStringLiteral("UPDATE Inc SET [%1] = [%1] + 1 WHERE ID_Tabellen = (SELECT MIN(ID_Tabellen) FROM Inc) "
                                   "RETURNING [%1]").arg(col), "Zähler weiterzählen"))
            return counterFailed(Sql::germanReason(q.lastError()));
        // When Inc has no row, the UPDATE matches nothing and RETURNING yields no row, so this
        // branch catches an empty Inc.
        if (!q.next())
            return counterFailed(QStringLiteral("Tabelle Inc ohne Zeile"));
        bool ok = false;
        id = q.value(0).toInt(&ok);
        if (!ok)
            return counterFailed(QStringLiteral("Zähler %1 ist keine Zahl").arg(col));
    }
    QString error;
    // Failures from here on return RowFailed with the taken id and show no message, unlike
    // counterFailed; the commit is never reached, so the increment is not committed.
    if (!insertRow(id, &error))
        return Result{Result::Outcome::RowFailed, id, error};
    if (!transaction.commit())
        return Result{Result::Outcome::RowFailed, id, transaction.error()};
    return Result{Result::Outcome::Created, id, {}};
}

// Reads the same first row that the UPDATE statements target. It returns -1 when the query fails
// or Inc is empty, and a NULL counter reads as 0.
int IdCounter::current(QSqlDatabase db, Counter counter)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT [%1] FROM Inc ORDER BY ID_Tabellen LIMIT 1").arg(column(counter)), "Zähler lesen") || !q.next())
        return -1;
    return q.value(0).toInt();
}
