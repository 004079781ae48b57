#include "masterdata/AddressesController.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/RegisterData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

AddressesController::AddressesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : MasterDataController(
          data, session, prompter,
          MasterTable{QStringLiteral("Adressen"), QStringLiteral("Adressen_inc"), IdCounter::Counter::Adressen,
                      {QStringLiteral("Anrede"), QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("Strasse"),
                       QStringLiteral("Ort"), QStringLiteral("Telefon")}},
          {Field{QStringLiteral("Anrede"), QStringLiteral("Anrede"), 25, true, true,
                 {QStringLiteral("Frau"), QStringLiteral("Herr"), QStringLiteral("Firma")}},
           Field{QStringLiteral("Vorname"), QStringLiteral("Vorname"), 25},
           Field{QStringLiteral("Name"), QStringLiteral("Name"), 25},
           Field{QStringLiteral("Strasse"), QStringLiteral("Strasse"), 30},
           Field{QStringLiteral("Ort"), QStringLiteral("Plz. Ort"), 25},
           // The telephone number is stored as typed, empty included, and not shown for deletion.
           Field{QStringLiteral("Telefon"), QStringLiteral("Telefon Nr."), 30, false, false}},
          tableOrder(), parent)
{
}

QString AddressesController::tableOrder()
{
    return QStringLiteral("SELECT * FROM Adressen");
}

QString AddressesController::nameOrder()
{
    return QStringLiteral("SELECT * FROM Adressen ORDER BY Name COLLATE DE");
}

void AddressesController::sortByName()
{
    setStatement(nameOrder());
}

void AddressesController::changeFailed(const QString &)
{
    showFixedFailure(QStringLiteral("Fehler "));
}

namespace {

// Stores `id` as the print address of the first row of Inc, with its entry in the change log, in
// one transaction. False with a German *error when it cannot.
bool storePrintAddress(QSqlDatabase db, int id, QString *error)
{
    Transaction transaction(db);
    if (!transaction.active()) {
        *error = transaction.error();
        return false;
    }
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!Sql::exec(read, QStringLiteral("SELECT ID_Tabellen, Druckadresse FROM Inc ORDER BY ID_Tabellen LIMIT 1"), "Druckadresse lesen")) {
        *error = Sql::germanReason(read.lastError());
        return false;
    }
    if (!read.next()) {
        *error = QStringLiteral("Tabelle Inc ohne Zeile");
        return false;
    }
    const QVariant row = read.value(0);
    const QVariant oldValue = ChangeLog::text(read.value(1));
    const QVariant newValue = ChangeLog::text(id);
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("UPDATE Inc SET Druckadresse = ? WHERE ID_Tabellen = ?"), {id, row}, "Druckadresse speichern")) {
        *error = Sql::germanReason(q.lastError());
        return false;
    }
    // Choosing the address that is already the print address stores nothing new.
    if (oldValue != newValue
        && !ChangeLog::append(db, ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Inc"), row, {}, QStringLiteral("Druckadresse"),
                                              oldValue, newValue, {}},
                              error))
        return false;
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}

} // namespace

void AddressesController::usePrintAddress()
{
    if (!mayChange())
        return;
    const int id = currentId();
    if (id < 0)
        return;
    QString error;
    if (!storePrintAddress(data().db(), id, &error))
        prompter().message(Prompter::Kind::Error, QStringLiteral("Die Druckadresse konnte nicht gespeichert werden.\n\n") + error);
}

int AddressesController::printAddressId() const
{
    if (!data().dataSetsOpen())
        return -1;
    QSqlQuery q(data().db());
    q.setForwardOnly(true);
    if (!Sql::exec(q, QStringLiteral("SELECT Druckadresse FROM Inc ORDER BY ID_Tabellen LIMIT 1"), "Druckadresse lesen") || !q.next() || q.value(0).isNull())
        return -1;
    return q.value(0).toInt();
}

void AddressesController::moveToPrintAddress()
{
    const int row = rowOf(printAddressId());
    if (row >= 0)
        setCurrentRow(row);
    emit currentMoved();
}

QStringList AddressesController::currentAddressLines() const
{
    const int row = currentRow();
    if (row < 0)
        return {};
    const QSqlRecord record = model()->record(row);
    QStringList lines;
    for (const char *column : {"Anrede", "Vorname", "Name", "Ort", "Strasse"})
        lines << record.value(QString::fromLatin1(column)).toString();
    return lines;
}
