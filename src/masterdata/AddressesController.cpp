/*
 * Sets up the generic master-data controller for table Adressen and adds the print-address
 * handling on top of it. The constructor hands the base its table, id counter, column list and
 * fields, and starts with the unordered statement; sortByName swaps in the collated one. The print
 * address is read and stored through PrintAddressStore on the register's database, while
 * moveToPrintAddress and currentAddressLines work on the base's current row and model.
 */
#include "masterdata/AddressesController.h"

#include "masterdata/PrintAddressStore.h"
#include "register/RegisterData.h"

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
    // Whatever the error text, the user sees the same fixed message.
    showFixedFailure(QStringLiteral("Fehler "));
}

void AddressesController::usePrintAddress()
{
    // Nothing happens while the base refuses changes or while no row is current (id below 0).
    if (!mayChange())
        return;
    const int id = currentId();
    if (id < 0)
        return;
    QString error;
    // The store's own error text is shown below the fixed message.
    if (!PrintAddressStore(data().db()).store(id, &error))
        prompter().message(Prompter::Kind::Error, QStringLiteral("Die Druckadresse konnte nicht gespeichert werden.\n\n") + error);
}

int AddressesController::printAddressId() const
{
    // Without open data sets the database is not read; a missing stored value also gives -1.
    if (!data().dataSetsOpen())
        return -1;
    return PrintAddressStore(data().db()).id().value_or(-1);
}

void AddressesController::moveToPrintAddress()
{
    const int row = rowOf(printAddressId());
    // An id that is not in the list (or -1) gives a negative row, so the current row stays;
    // currentMoved is emitted either way.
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
    // Ort comes before Strasse here, unlike the table's column order.
    for (const char *column : {"Anrede", "Vorname", "Name", "Ort", "Strasse"})
        lines << record.value(QString::fromLatin1(column)).toString();
    return lines;
}
