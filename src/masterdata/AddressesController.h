#pragma once

#include "masterdata/MasterDataController.h"

// Tab "Adressen": postal addresses (table Adressen) and the choice of the print address, the
// one printed in form headers (column Druckadresse of table Inc). Address 0 is the placeholder
// and opens neither for change nor for deletion.
class AddressesController final : public MasterDataController {
    Q_OBJECT
public:
    enum FieldIndex { Salutation = 0, FirstName, Name, Street, Town, Phone };

    AddressesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // "Adresse  -  Verwenden ": the current address becomes the print address, with its entry in
    // the change log; a failure is shown as an error.
    void usePrintAddress();
    // The stored print address; -1 when none can be read.
    int printAddressId() const;
    // Entering page "Druck - Prüfvorlage": the list goes to the print address (it stays where it
    // is when that address no longer exists).
    void moveToPrintAddress();
    // The current address as form headers show it: Anrede, Vorname, Name, Ort, Strasse.
    QStringList currentAddressLines() const;
    // "Sortier Name": the list ordered by Name.
    void sortByName();

    static QString tableOrder();
    static QString nameOrder();

signals:
    // The list's current row was moved by the program.
    void currentMoved();

protected:
    bool rowOpensForChange(int id) const override { return id != 0; }
    bool gridEnabledWhileCreating() const override { return false; }
    void changeFailed(const QString &error) override;
};
