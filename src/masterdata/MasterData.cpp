/*
 * Creates the six table controllers as children of this object. It forwards rowStored and
 * instrumentViewStale from the controllers listed by tables() as its own signals, so other parts
 * of the program need only one connection.
 */
#include "masterdata/MasterData.h"

#include "masterdata/AddressesController.h"
#include "masterdata/KindsController.h"
#include "masterdata/PersonsController.h"
#include "masterdata/PlacesController.h"
#include "masterdata/ReferencesController.h"
#include "masterdata/StatesController.h"

MasterData::MasterData(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent),
      m_persons(new PersonsController(data, session, prompter, this)),
      m_places(new PlacesController(data, session, prompter, this)),
      m_kinds(new KindsController(data, session, prompter, this)),
      m_states(new StatesController(data, session, prompter, this)),
      m_addresses(new AddressesController(data, session, prompter, this)),
      m_references(new ReferencesController(data, session, prompter, this))
{
    // The references controller is not in tables(), so its signals are not forwarded by this loop.
    for (MasterDataController *table : tables()) {
        connect(table, &MasterDataController::rowStored, this, &MasterData::rowStored);
        connect(table, &MasterDataController::instrumentViewStale, this, &MasterData::instrumentViewStale);
    }
}

MasterData::~MasterData() = default;

QList<MasterDataController *> MasterData::tables() const
{
    // Five controllers, in tab order.
    return {m_persons, m_places, m_kinds, m_states, m_addresses};
}
