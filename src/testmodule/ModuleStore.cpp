/*
 * Static helpers that read and write a module database with plain SQL: the first Adresse row,
 * deleting a calibration record, a QSqlTableModel on Referenzliste, and copying one table's rows
 * from another module file. Texts going into the module are measured against the column widths of
 * TestModuleSchema; they are cut to fit for the address and refused for imported rows. Engine
 * failures are logged through Sql under a German operation text, and callers get false, nothing or
 * a German error.
 */
#include "testmodule/ModuleStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "testmodule/TestModuleSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

std::optional<TestModuleFile::Address> ModuleStore::address(QSqlDatabase module, QString *telephone)
{
    QSqlQuery q(module);
    if (!Sql::exec(q, QStringLiteral("SELECT Anrede, Vorname, Nachname, Ort, Strasse, Telefon FROM Adresse LIMIT 1"),
                   "Auftraggeberadresse des Prüfmoduls lesen")
        || !q.next())
        return std::nullopt;
    // setAddress below leaves Telefon untouched, so the number is only ever returned here.
    if (telephone)
        *telephone = q.value(5).toString();
    return TestModuleFile::Address{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString()};
}

bool ModuleStore::setAddress(QSqlDatabase module, const TestModuleFile::Address &address)
{
    QSqlQuery q(module);
    auto fit = [](const QString &column, const QString &text) {
        return text.left(TestModuleSchema::width(QStringLiteral("Adresse"), column));
    };
    return Sql::exec(q,
                     QStringLiteral("UPDATE Adresse SET Anrede = ?, Vorname = ?, Nachname = ?, Ort = ?, Strasse = ? "
                                    "WHERE rowid = (SELECT MIN(rowid) FROM Adresse)"),
                     {fit(QStringLiteral("Anrede"), address.salutation), fit(QStringLiteral("Vorname"), address.firstName),
                      fit(QStringLiteral("Nachname"), address.name), fit(QStringLiteral("Ort"), address.town),
                      fit(QStringLiteral("Strasse"), address.street)},
                     "Auftraggeberadresse des Prüfmoduls ändern");
}

bool ModuleStore::removeRecord(QSqlDatabase module, int id)
{
    QSqlQuery q(module);
    return Sql::exec(q, QStringLiteral("DELETE FROM Kalibrierliste WHERE IDKB = ?"), {id}, "Kalibrierbericht löschen");
}

std::unique_ptr<QSqlTableModel> ModuleStore::referenceModel(QSqlDatabase module)
{
    auto references = std::make_unique<QSqlTableModel>(nullptr, module);
    references->setTable(QStringLiteral("Referenzliste"));
    // OnRowChange writes an edited row back when the current row changes; edits in the row the
    // user is still on wait for storeReferenceEdits.
    references->setEditStrategy(QSqlTableModel::OnRowChange);
    return references;
}

bool ModuleStore::readReferences(QSqlTableModel &references, bool sorted)
{
    // The index comes from the table's field record, so it is -1 when Referenzliste has no Satz
    // Nr; setSort(-1) drops any earlier order and leaves the engine's stored order.
    const int column = references.record().indexOf(QStringLiteral("Satz Nr"));
    if (sorted && column >= 0)
        references.setSort(column, Qt::AscendingOrder);
    else
        references.setSort(-1, Qt::AscendingOrder);
    if (!references.select()) {
        Sql::logFailure("Referenzliste lesen", references.lastError());
        return false;
    }
    return true;
}

bool ModuleStore::storeReferenceEdits(QSqlTableModel &references, QString *error)
{
    // Nothing pending counts as success; otherwise submitAll stores every changed row, and on
    // refusal the engine's reason is turned into German text.
    if (!references.isDirty() || references.submitAll())
        return true;
    *error = Sql::germanReason(references.lastError());
    return false;
}

int ModuleStore::sourceRecordCount(QSqlDatabase source)
{
    QSqlQuery count(source);
    if (Sql::exec(count, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste"), "Kalibrierberichte eines anderen Prüfmoduls zählen")
        && count.next())
        return count.value(0).toInt();
    // A failed count and an empty table both give 0.
    return 0;
}

bool ModuleStore::copyRows(QSqlDatabase source, QSqlDatabase module, const QString &table, const QStringList &columns,
                           const QString &skip, QString *error, int *copied)
{
    // The record is empty when the source has no such table, which is how a file of the wrong kind
    // is recognised.
    const QSqlRecord available = source.record(table);
    if (available.isEmpty()) {
        *error = QStringLiteral("Die gewählte Datei enthält keine Tabelle %1.").arg(table);
        return false;
    }
    QStringList names;
    // Only columns both asked for and present in the source are copied, and skip is dropped so the
    // module assigns it; e.g. {IDKB, Datum, Messmittel} with skip IDKB and a source without Datum
    // copy only Messmittel.
    for (const QString &c : columns)
        if (c != skip && available.indexOf(c) >= 0)
            names << c;
    // No column in common: success with zero rows, before any transaction is opened.
    if (names.isEmpty()) {
        *copied = 0;
        return true;
    }
    QStringList quoted, marks;
    for (const QString &c : names) {
        // Brackets quote names that contain spaces, such as Satz Nr.
        quoted << QStringLiteral("[%1]").arg(c);
        marks << QStringLiteral("?");
    }
    // Every insert runs inside this one transaction, which is committed only after the last row
    // has been written.
    Transaction transaction(module);
    if (!transaction.active()) {
        *error = transaction.error();
        return false;
    }
    QSqlQuery read(source);
    // Forward-only reading lets the source rows stream instead of being cached.
    read.setForwardOnly(true);
    if (!Sql::exec(read, QStringLiteral("SELECT %1 FROM [%2]").arg(quoted.join(QStringLiteral(", ")), table),
                   "Zeilen aus einem anderen Prüfmodul lesen")) {
        *error = Sql::germanReason(read.lastError());
        return false;
    }
    QSqlQuery write(module);
    // Prepared once and executed per row, with values bound by position in the order of names.
    if (!Sql::prepare(write,
                      QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                          .arg(table, quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      "Zeilen aus einem anderen Prüfmodul übernehmen")) {
        *error = Sql::germanReason(write.lastError());
        return false;
    }
    int count = 0;
    while (read.next()) {
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = read.value(i);
            const int width = TestModuleSchema::width(table, names[i]);
            // A width of 0 or less means no known limit, and NULLs always pass; one overlong text
            // stops the whole import instead of being cut as setAddress does.
            if (width > 0 && !v.isNull() && v.toString().size() > width) {
                *error = QStringLiteral("Der Text \"%1\" ist für die Spalte %2 zu lang (höchstens %3 Zeichen).")
                             .arg(v.toString(), names[i])
                             .arg(width);
                return false;
            }
            write.bindValue(i, v);
        }
        if (!Sql::exec(write, "Zeilen aus einem anderen Prüfmodul übernehmen")) {
            *error = Sql::germanReason(write.lastError());
            return false;
        }
        ++count;
    }
    // finish() releases the insert statement before the commit.
    write.finish();
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    *copied = count;
    return true;
}
