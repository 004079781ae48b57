#pragma once

#include "common/Prompter.h"
#include "common/Session.h"

#include <QObject>

class AddressesController;
class KindsController;
class MasterDataController;
class PersonsController;
class PlacesController;
class ReferencesController;
class RegisterData;
class StatesController;

// The master data of page "Datenspeicher" and the reference panel of "Druck - Prüfvorlage":
// one controller per table, and the hooks the rest of the program listens to.
class MasterData final : public QObject {
    Q_OBJECT
public:
    MasterData(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~MasterData() override;

    PersonsController &persons() const { return *m_persons; }
    PlacesController &places() const { return *m_places; }
    KindsController &kinds() const { return *m_kinds; }
    StatesController &states() const { return *m_states; }
    AddressesController &addresses() const { return *m_addresses; }
    ReferencesController &references() const { return *m_references; }

    // The panels that share the entry pattern, in tab order.
    QList<MasterDataController *> tables() const;

public slots:
    // Other master-data code that stores rows (measuring ranges, the Prüfdatum query) announces
    // them here, so that rowStored() is the one hook for all of them.
    void announceRowStored(const QString &table) { emit rowStored(table); }

signals:
    // A master-data row was stored (created or changed) in `table`; deletions do not count.
    // The test module runs its instrument quick selection again when one is open.
    void rowStored(const QString &table);
    // A panel closed: what the instrument pages show of the current record must be read again.
    void instrumentViewStale();

private:
    PersonsController *m_persons;
    PlacesController *m_places;
    KindsController *m_kinds;
    StatesController *m_states;
    AddressesController *m_addresses;
    ReferencesController *m_references;
};
