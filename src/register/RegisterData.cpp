/*
 * Holds the one register connection and checks, in the fixed order of kDataSets, that each data
 * set can be opened. A subsystem that attached an opener under a data set's name runs it in that
 * slot; any other slot is checked by preparing its statement. The usual order is connectTo, then
 * openDataSets. reconnect reopens the data sets if they were open. disconnect emits aboutToClose
 * while the connection still exists, so followers registered through follow can release their
 * models before it goes. m_connection, m_dataSetsOpen and m_anyOpened are the shared state that
 * every method reads and resets.
 */
#include "register/RegisterData.h"

#include "common/Session.h"
#include "db/ConnectionFactory.h"
#include "db/Sql.h"

#include <QSqlQuery>

namespace {

// One slot of the opening order. name is matched against the names given to attach(); statement is
// prepared only when nothing is attached under that name.
struct DataSetDefinition {
    const char *name;
    const char *statement; // what must be readable; an attached data set runs its own
};

// The register data sets in their opening order.
const DataSetDefinition kDataSets[] = {
    {"Inc", "SELECT * FROM Inc ORDER BY ID_Tabellen"},
    {"Detail Namen", "SELECT * FROM Namen WHERE ID_Namen = ?"},
    {"Detail Werkzeug", "SELECT * FROM Werkzeug WHERE ID_Werkzeug = ?"},
    {"Detail Lagerort", "SELECT * FROM Lagerort WHERE ID_Lagerort = ?"},
    {"Detail Zustand", "SELECT * FROM Zustand WHERE ID_Zustand = ?"},
    {"Detail Prüfwerte", "SELECT * FROM [Prüfwerte] WHERE ID_Messwerte = ?"},
    {"FILTERTA", "SELECT * FROM FILTERTA"},
    {"Detail Bilder", "SELECT * FROM Bilder WHERE ID_Bilder = ?"},
    {"Namen", "SELECT * FROM Namen ORDER BY [Name 2] COLLATE DE"},
    {"Lagerort", "SELECT * FROM Lagerort ORDER BY Lagerort COLLATE DE"},
    {"Werkzeug", "SELECT * FROM Werkzeug"},
    {"Prüfwerte", "SELECT * FROM [Prüfwerte]"},
    {"Zustand", "SELECT * FROM Zustand"},
    {"Adressen", "SELECT * FROM Adressen"},
    {"Prüfdatum", "SELECT * FROM [Prüfdatum]"},
    {"Bilder", "SELECT * FROM Bilder ORDER BY Bildname COLLATE DE"},
    {"Schrott", "SELECT * FROM Schrott"},
    {"Dokumente", "SELECT * FROM Dokumente"},
    {"Kenner", "SELECT * FROM Kenner"},
    {"Referenzen", "SELECT * FROM Referenzen"},
    {"Verwaltung", "SELECT * FROM Verwaltung ORDER BY Kennung"},
};

} // namespace

const QStringList &RegisterData::dataSetNames()
{
    // Built once, on the first call, from kDataSets, so the list order is the opening order.
    static const QStringList names = [] {
        QStringList list;
        for (const auto &d : kDataSets)
            list << QString::fromUtf8(d.name);
        return list;
    }();
    return names;
}

RegisterData::RegisterData(QObject *parent) : QObject(parent) {}

RegisterData::~RegisterData()
{
    // Followers are told to let go while the connection still exists. The explicit reset then
    // drops the connection before m_attached and the other members are destroyed.
    closeDataSets();
    m_connection.reset();
}

void RegisterData::attach(const QString &name, std::function<bool(QSqlDatabase)> open)
{
    // Several openers may share a name, and all of them run in that slot. An opener under a name
    // that is not in kDataSets never runs.
    m_attached.push_back({name, std::move(open)});
}

RegisterData::Connect RegisterData::connectTo(const QString &path, const QString &password, Connection::Mode mode)
{
    disconnect();
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    // Cleared first so that connectError() only ever describes this attempt.
    m_connectError.clear();
    m_connection = ConnectionFactory::open(path, mode, password, &failure, &m_connectError);
    if (m_connection)
        return Connect::Connected;
    // Only a Missing failure is reported as Missing; every other outcome without a connection,
    // None included, becomes CannotOpen.
    return failure == ConnectionFactory::Failure::Missing ? Connect::Missing : Connect::CannotOpen;
}

bool RegisterData::reconnect(Connection::Mode mode, const QString &password)
{
    if (!m_connection)
        return false;
    // The path and the open state are read before disconnect() clears them both.
    const QString file = m_connection->path();
    const bool reopenSets = m_dataSetsOpen;
    disconnect();
    // No error text is collected here, so connectError() still holds the reason from the last
    // connectTo.
    m_connection = ConnectionFactory::open(file, mode, password);
    if (!m_connection)
        return false;
    // On a failed reopen the fresh connection is dropped too, so a false result always leaves
    // nothing connected.
    if (reopenSets && !openDataSets()) {
        disconnect();
        return false;
    }
    return true;
}

bool RegisterData::openDataSets(QString *failed)
{
    // A previous opening is closed first, so no model stays bound across the reopen.
    closeDataSets();
    if (!m_connection)
        return false;
    QSqlDatabase database = m_connection->db();
    // This is set before the loop, so even an opening that fails partway makes the next close emit
    // aboutToClose. Openers that already succeeded in earlier slots can then clear what they
    // built.
    m_anyOpened = true;
    for (const auto &d : kDataSets) {
        const QString name = QString::fromUtf8(d.name);
        bool ok = true;
        bool attached = false;
        for (const Attached &a : m_attached) {
            if (a.name == name) {
                attached = true;
                // Because of the short-circuit, once one opener of a name fails, the later openers
                // of the same name are skipped.
                ok = ok && a.open(database);
            }
        }
        if (!attached) {
            // Compiling the statement proves its tables and columns are there.
            QSqlQuery probe(database);
            ok = Sql::prepare(probe, QString::fromUtf8(d.statement), "Datenmenge öffnen");
        }
        // The loop stops at the first failure and m_dataSetsOpen stays false, so mayChange() stays
        // false as well.
        if (!ok) {
            if (failed)
                *failed = name;
            return false;
        }
    }
    m_dataSetsOpen = true;
    emit dataSetsOpened();
    return true;
}

void RegisterData::closeDataSets()
{
    // The signal is emitted only when an opening was attempted since the last close, so calling
    // this twice emits it once.
    if (m_anyOpened || m_dataSetsOpen)
        emit aboutToClose();
    m_anyOpened = false;
    m_dataSetsOpen = false;
}

void RegisterData::disconnect()
{
    // With no connection only the data sets are closed, and disconnected() is not emitted.
    if (!m_connection) {
        closeDataSets();
        return;
    }
    emit aboutToClose();
    closeDataSets();
    m_connection.reset();
    emit disconnected();
}

void RegisterData::follow(QObject *context, std::function<void()> opened, std::function<void()> closing)
{
    // context is the receiver, so Qt drops these connections when context is destroyed.
    if (opened)
        connect(this, &RegisterData::dataSetsOpened, context, std::move(opened));
    if (closing)
        connect(this, &RegisterData::aboutToClose, context, std::move(closing));
}

bool RegisterData::mayChange(const Session &session) const
{
    // Both rules must hold: the data sets are open on a writable connection, and the session's
    // rights are not Read.
    return mayChange() && session.rights().level != Rights::Read;
}
