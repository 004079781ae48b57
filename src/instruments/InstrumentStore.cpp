/*
 * Reads and writes Verwaltung rows. Every column change goes through write, which checks names
 * against the table's real columns, cuts texts with fitted, binds the values and logs the
 * differences from the record as it stood before; update and updateIfUnchanged wrap write in a
 * Transaction, the latter after locking the row and comparing it with the caller's loaded copy.
 * takeOverInterval, remove and create likewise pair their change with a ChangeLog entry in one
 * transaction, create taking its id from IdCounter. Column names enter SQL text only after the
 * check against columns(), since names cannot be bound.
 */
#include "instruments/InstrumentStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/IdCounter.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

QString quoted(const QString &column)
{
    // Brackets let column names with hyphens, blanks or umlauts, such as Letzte-Prüfung, stand in
    // SQL text.
    return QLatin1Char('[') + column + QLatin1Char(']');
}

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

QStringList InstrumentStore::columns() const
{
    QStringList names;
    // The layout comes from the driver, so a column added to the table is accepted here without
    // code changes.
    const QSqlRecord r = m_db.record(QStringLiteral("Verwaltung"));
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

std::optional<QSqlRecord> InstrumentStore::record(int id) const
{
    QSqlQuery q(m_db);
    // nullopt both when the statement fails and when no row has this id.
    if (!Sql::exec(q, QStringLiteral("SELECT * FROM Verwaltung WHERE ID_Verwaltung = ?"), {id}, "Datensatz lesen") || !q.next())
        return std::nullopt;
    return q.record();
}

std::optional<InstrumentDetails> InstrumentStore::details(int id, QByteArray *picture) const
{
    QSqlQuery q(m_db);
    // LEFT JOINs keep the instrument when a reference is empty or points nowhere; the joined
    // columns then come back null and become empty texts. The indices read below follow this
    // select list exactly, so adding a column shifts every index after it.
    const QString sql = QStringLiteral(
        "SELECT v.Kennung, v.Bemerkung, v.Anwender, v.ID_Adresse, v.Typ, v.Lagerort, v.Status, v.[Prüfschritte], "
        "v.[Erste-Prüfung], v.[Letzte-Prüfung], v.Intervall, "
        "n.[Name 1], n.[Name 2], n.Personalnummer, a.Name, w.Werkzeugname, w.Typ, l.Lagerort, l.Lagerfach, z.Zustand, "
        "p.Messbereich, p.Toleranz, p.[Prüfwert 1], p.[Prüfwert 2], p.[Prüfwert 3], p.[Prüfwert 4], p.[Prüfwert 5], "
        "p.[Prüfwert 6], p.[Prüfwert 7], p.[Prüfwert 8], p.[Prüfwert 9], p.[Prüfwert 10], b.Bild, v.Bild, b.Bildname "
        "FROM Verwaltung v "
        "LEFT JOIN Namen n ON n.ID_Namen = v.Anwender LEFT JOIN Adressen a ON a.Adressen_inc = v.ID_Adresse "
        "LEFT JOIN Werkzeug w ON w.ID_Werkzeug = v.Typ LEFT JOIN Lagerort l ON l.ID_Lagerort = v.Lagerort "
        "LEFT JOIN Zustand z ON z.ID_Zustand = v.Status LEFT JOIN [Prüfwerte] p ON p.ID_Messwerte = v.[Prüfschritte] "
        "LEFT JOIN Bilder b ON b.ID_Bilder = v.Bild "
        "WHERE v.ID_Verwaltung = ?");
    if (!Sql::exec(q, sql, {id}, "Datensatz mit Bezügen lesen") || !q.next())
        return std::nullopt;
    auto text = [&q](int i) { return q.value(i).toString(); };
    // -1 marks a null reference; a stored 0 stays 0.
    auto number = [&q](int i) { return q.value(i).isNull() ? -1 : q.value(i).toInt(); };
    InstrumentDetails d;
    d.id = id;
    d.identifier = text(0);
    d.remark = text(1);
    d.holderId = number(2);
    d.addressId = number(3);
    d.kindId = number(4);
    d.placeId = number(5);
    d.stateId = number(6);
    d.rangeId = number(7);
    d.firstInspection = text(8);
    d.lastInspection = text(9);
    d.interval = q.value(10);
    d.holderFirst = text(11);
    d.holderSecond = text(12);
    d.staffNumber = text(13);
    d.addressName = text(14);
    d.kindName = text(15);
    d.kindCode = text(16);
    d.place = text(17);
    d.compartment = text(18);
    d.state = text(19);
    d.range = text(20);
    d.tolerance = text(21);
    // Prüfwert 1 to 10 occupy positions 22 to 31.
    for (int i = 0; i < 10; ++i)
        d.values[static_cast<size_t>(i)] = text(22 + i);
    // Status is also kept as its raw value, since number() turns a null into -1.
    d.stateValue = q.value(6);
    if (picture)
        *picture = q.value(32).toByteArray();
    d.pictureId = number(33);
    d.pictureName = text(34);
    return d;
}

bool InstrumentStore::identifierExists(const QString &identifier) const
{
    QSqlQuery q(m_db);
    // ASCII identifiers go through the case-free index; others compare every letter.
    const QString sql = isAscii(identifier) ? QStringLiteral("SELECT 1 FROM Verwaltung WHERE Kennung = ? COLLATE NOCASE LIMIT 1")
                                            : QStringLiteral("SELECT 1 FROM Verwaltung WHERE upper(Kennung) = upper(?) LIMIT 1");
    return Sql::exec(q, sql, {identifier}, "Kennung suchen") && q.next();
}

QVariant InstrumentStore::fitted(const QString &column, const QVariant &value)
{
    const int width = RegisterSchema::width(QStringLiteral("Verwaltung"), column);
    // Only strings are cut: with a width of 10 a 12-character text keeps its first 10. A width of
    // 0 or less leaves the value unchanged.
    if (width > 0 && value.typeId() == QMetaType::QString)
        return value.toString().left(width);
    return value;
}

bool InstrumentStore::setValue(int id, const QString &column, const QVariant &value, QString *error)
{
    return update(id, {{column, value}}, error);
}

bool InstrumentStore::update(int id, const QVariantMap &values, QString *error)
{
    // An empty change opens no transaction and counts as success.
    if (values.isEmpty())
        return true;
    Transaction transaction(m_db);
    if (!transaction.active()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    // record(id) is read inside the transaction so the log compares against the row just before
    // the UPDATE; for a missing id it is nullopt and write logs nothing.
    if (!write(id, values, record(id), error))
        return false;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    return true;
}

bool InstrumentStore::write(int id, const QVariantMap &values, const std::optional<QSqlRecord> &before, QString *error)
{
    if (values.isEmpty())
        return true;
    const QStringList known = columns();
    QStringList assignments;
    QVariantMap stored;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Every key must be a real column; an unknown key stops before any SQL runs.
        if (!known.contains(it.key())) {
            if (error)
                *error = QStringLiteral("Unbekannte Spalte %1").arg(it.key());
            return false;
        }
        assignments << quoted(it.key()) + QStringLiteral(" = ?");
        stored.insert(it.key(), fitted(it.key(), it.value()));
    }
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, QStringLiteral("UPDATE Verwaltung SET %1 WHERE ID_Verwaltung = ?").arg(assignments.join(QStringLiteral(", "))),
                      "Datensatz ändern")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    // Both maps hold the same keys in key order, so the n-th bound value meets the n-th
    // assignment; the id goes last for the WHERE.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        q.addBindValue(it.value());
    q.addBindValue(id);
    if (!Sql::exec(q, "Datensatz ändern")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    // An UPDATE of a missing id changes no row without failing, and there is no earlier record to
    // compare with.
    if (!before)
        return true; // no such record: nothing changed
    // The log entry names the new Kennung when this change sets it, otherwise the stored one.
    const QString identifier = stored.contains(QStringLiteral("Kennung")) ? stored.value(QStringLiteral("Kennung")).toString()
                                                                          : before->value(QStringLiteral("Kennung")).toString();
    return ChangeLog::append(m_db, ChangeLog::differences(QStringLiteral("Verwaltung"), id, identifier, *before, stored), error);
}

InstrumentStore::Update InstrumentStore::updateIfUnchanged(int id, const QVariantMap &values, const QSqlRecord &loaded,
                                                           QString *error)
{
    Transaction transaction(m_db);
    if (!transaction.active()) {
        if (error)
            *error = transaction.error();
        return Update::Failed;
    }
    // The row's lock first (a server lets a second writer wait behind it), then its contents.
    QSqlQuery lock(m_db);
    // Setting the key to itself changes no data but is a write, so the row is locked before it is
    // read and compared; another writer cannot slip in between comparison and write.
    if (!Sql::exec(lock, QStringLiteral("UPDATE Verwaltung SET ID_Verwaltung = ID_Verwaltung WHERE ID_Verwaltung = ?"), {id},
                   "Datensatz sperren")) {
        if (error)
            *error = Sql::germanReason(lock.lastError());
        return Update::Failed;
    }
    // No affected row is read as the record being gone.
    if (lock.numRowsAffected() < 1)
        return Update::Gone;
    const std::optional<QSqlRecord> now = record(id);
    if (!now)
        return Update::Gone;
    // Only columns present in both copies are compared, so a column added since loading is
    // ignored.
    for (int i = 0; i < loaded.count(); ++i) {
        const QString name = loaded.fieldName(i);
        if (now->indexOf(name) < 0)
            continue;
        const QVariant before = loaded.value(i);
        const QVariant current = now->value(name);
        // Values compare by null-ness and text form, so an integer 5 and a text "5" count as
        // equal, while null and an empty text differ.
        if (before.isNull() != current.isNull() || before.toString() != current.toString())
            return Update::ChangedMeanwhile;
    }
    // `now`, not `loaded`, is the before-image for the change log.
    if (!write(id, values, now, error))
        return Update::Failed;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.error();
        return Update::Failed;
    }
    return Update::Stored;
}

InstrumentStore::Update InstrumentStore::takeOverInterval(const QString &identifier, int from, int to, QString *error)
{
    Transaction transaction(m_db);
    if (!transaction.active()) {
        *error = transaction.error();
        return Update::Failed;
    }
    QSqlQuery q(m_db);
    // Matches the identifier exactly and the interval the advice started from; if someone changed
    // the interval meanwhile, no row is found.
    if (!Sql::exec(q, QStringLiteral("SELECT ID_Verwaltung FROM Verwaltung WHERE Kennung = ? AND Intervall = ?"),
                   {identifier, from}, "Empfohlenes Prüfintervall speichern")) {
        *error = Sql::germanReason(q.lastError());
        return Update::Failed;
    }
    if (!q.next())
        return Update::ChangedMeanwhile;
    const int id = q.value(0).toInt();
    // Releases the SELECT's result before the same query object runs the UPDATE.
    q.finish();
    // Repeating Intervall = ? in the WHERE guards the gap between SELECT and UPDATE; a count other
    // than 1 is reported as ChangedMeanwhile.
    if (!Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET Intervall = ? WHERE ID_Verwaltung = ? AND Intervall = ?"),
                   {to, id, from}, "Empfohlenes Prüfintervall speichern")) {
        *error = Sql::germanReason(q.lastError());
        return Update::Failed;
    }
    if (q.numRowsAffected() != 1)
        return Update::ChangedMeanwhile;
    // Who changed the interval, from what to what, goes into the change log with the change.
    if (!ChangeLog::append(m_db,
                           ChangeEntry{QStringLiteral("Intervallempfehlung"), QStringLiteral("Verwaltung"), id, identifier,
                                       QStringLiteral("Intervall"), from, to, {}},
                           error))
        return Update::Failed;
    if (!transaction.commit()) {
        *error = transaction.error();
        return Update::Failed;
    }
    return Update::Stored;
}

bool InstrumentStore::remove(int id, const QString &identifier, const QString &reason)
{
    // The record and its entry in the change log go together.
    Transaction transaction(m_db);
    QSqlQuery q(m_db);
    // Evaluation stops at the first false step: a delete that removes no row writes no log entry
    // and returns false, and commit comes only after the log entry.
    return transaction.active()
        && Sql::exec(q, QStringLiteral("DELETE FROM Verwaltung WHERE ID_Verwaltung = ?"), {id}, "Datensatz löschen")
        && q.numRowsAffected() == 1
        && ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Verwaltung"), id, identifier, {}, {}, {}, reason})
        && transaction.commit();
}

std::optional<int> InstrumentStore::create(const QVariantMap &values, Prompter &prompter, QString *error,
                                           bool *counterFailed)
{
    if (counterFailed)
        *counterFailed = false;
    const QStringList known = columns();
    // ID_Verwaltung leads the column list and is bound first with the counter's id, which is why a
    // caller-supplied ID_Verwaltung is refused like an unknown column.
    QStringList names{QStringLiteral("[ID_Verwaltung]")}, marks{QStringLiteral("?")};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!known.contains(it.key()) || it.key() == QLatin1String("ID_Verwaltung")) {
            if (error)
                *error = QStringLiteral("Unbekannte Spalte %1").arg(it.key());
            return std::nullopt;
        }
        names << quoted(it.key());
        marks << QStringLiteral("?");
    }
    QSqlDatabase db = m_db;
    // IdCounter::create provides the id and calls this callback to insert the row and its log
    // entry; a false return with *rowError ends the creation and comes back in result.
    const auto result = IdCounter::create(
        m_db, IdCounter::Counter::Verwaltung,
        [&](int id, QString *rowError) {
            QSqlQuery q(db);
            if (!Sql::prepare(q, QStringLiteral("INSERT INTO Verwaltung (%1) VALUES (%2)")
                                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                              "Datensatz anlegen")) {
                *rowError = Sql::germanReason(q.lastError());
                return false;
            }
            q.addBindValue(id);
            // values iterates in key order, the same order names and marks were built in, so each
            // value lands in its column.
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                q.addBindValue(fitted(it.key(), it.value()));
            if (!Sql::exec(q, "Datensatz anlegen")) {
                *rowError = Sql::germanReason(q.lastError());
                return false;
            }
            QVariantMap stored;
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                stored.insert(it.key(), fitted(it.key(), it.value()));
            // The creation is logged with the values as stored, that is after cutting.
            return ChangeLog::append(db, ChangeLog::creation(QStringLiteral("Verwaltung"), id, stored.value(QStringLiteral("Kennung")).toString(), stored),
                                     rowError);
        },
        &prompter);
    if (!result.ok()) {
        if (error)
            *error = result.error;
        // counterFailed separates a failing counter from a failing insert; both report their text
        // through error.
        if (counterFailed)
            *counterFailed = result.outcome == IdCounter::Result::Outcome::CounterFailed;
        return std::nullopt;
    }
    return result.id;
}
