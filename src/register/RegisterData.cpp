#include "register/RegisterData.h"

#include "db/QueryModels.h"

#include "db/ConnectionFactory.h"
#include "instruments/OverviewModel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

struct DataSetDefinition {
    const char *name;
    const char *statement;
    bool lookup; // a detail look-up of the current record: prepared, run per row by its page
};

// The register data sets in their opening order. Names and places are listed in German order.
const DataSetDefinition kDataSets[] = {
    {"Inc", "SELECT * FROM Inc ORDER BY ID_Tabellen", false},
    {"Detail Namen", "SELECT * FROM Namen WHERE ID_Namen = ?", true},
    {"Detail Werkzeug", "SELECT * FROM Werkzeug WHERE ID_Werkzeug = ?", true},
    {"Detail Lagerort", "SELECT * FROM Lagerort WHERE ID_Lagerort = ?", true},
    {"Detail Zustand", "SELECT * FROM Zustand WHERE ID_Zustand = ?", true},
    {"Detail Prüfwerte", "SELECT * FROM [Prüfwerte] WHERE ID_Messwerte = ?", true},
    {"FILTERTA", "SELECT * FROM FILTERTA", false},
    {"Detail Bilder", "SELECT * FROM Bilder WHERE ID_Bilder = ?", true},
    {"Namen", "SELECT * FROM Namen ORDER BY [Name 2] COLLATE DE", false},
    {"Lagerort", "SELECT * FROM Lagerort ORDER BY Lagerort COLLATE DE", false},
    {"Werkzeug", "SELECT * FROM Werkzeug", false},
    {"Prüfwerte", "SELECT * FROM [Prüfwerte]", false},
    {"Zustand", "SELECT * FROM Zustand", false},
    {"Adressen", "SELECT * FROM Adressen", false},
    {"Prüfdatum", "SELECT * FROM [Prüfdatum]", false},
    {"Bilder", "SELECT * FROM Bilder ORDER BY Bildname COLLATE DE", false},
    {"Schrott", "SELECT * FROM Schrott", false},
    {"Dokumente", "SELECT * FROM Dokumente", false},
    {"Kenner", "SELECT * FROM Kenner", false},
    {"Referenzen", "SELECT * FROM Referenzen", false},
    {"Verwaltung", "", false}, // the overview query, see OverviewModel
};

} // namespace

struct RegisterData::DataSet {
    QString name;
    QString statement;
    bool lookup = false;
    std::unique_ptr<QSqlQueryModel> model;
};

const QStringList &RegisterData::dataSetNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const auto &d : kDataSets)
            list << QString::fromUtf8(d.name);
        return list;
    }();
    return names;
}

RegisterData::RegisterData(QObject *parent) : QObject(parent), m_overview(std::make_unique<OverviewModel>()) {}

RegisterData::~RegisterData()
{
    closeDataSets();
    m_connection.reset();
}

RegisterData::Connect RegisterData::connectTo(const QString &path, const QString &password, Connection::Mode mode)
{
    disconnect();
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    m_connection = ConnectionFactory::open(path, mode, password, &failure);
    if (m_connection)
        return Connect::Connected;
    return failure == ConnectionFactory::Failure::Missing ? Connect::Missing : Connect::CannotOpen;
}

bool RegisterData::reconnect(Connection::Mode mode, const QString &password)
{
    if (!m_connection)
        return false;
    const QString file = m_connection->path();
    const bool reopenSets = m_dataSetsOpen;
    disconnect();
    m_connection = ConnectionFactory::open(file, mode, password);
    if (!m_connection)
        return false;
    if (reopenSets && !openDataSets()) {
        disconnect();
        return false;
    }
    return true;
}

bool RegisterData::openDataSets(QString *failed)
{
    closeDataSets();
    if (!m_connection)
        return false;
    QSqlDatabase database = m_connection->db();
    for (const auto &d : kDataSets) {
        auto set = std::make_unique<DataSet>();
        set->name = QString::fromUtf8(d.name);
        set->statement = QString::fromUtf8(d.statement);
        set->lookup = d.lookup;
        bool ok = false;
        if (set->name == QLatin1String("Verwaltung")) {
            OverviewModel::Search all;
            all.sorted = true;
            ok = m_overview->open(database, all);
        } else if (d.lookup) {
            QSqlQuery probe(database);
            ok = probe.prepare(set->statement);
        } else {
            set->model = std::make_unique<QSqlQueryModel>();
            QSqlQuery query(database);
            ok = query.prepare(set->statement) && query.exec();
            if (ok) {
                set->model->setQuery(std::move(query));
                ok = !set->model->lastError().isValid();
            }
        }
        if (!ok) {
            if (failed)
                *failed = set->name;
            m_dataSets.push_back(std::move(set));
            return false;
        }
        m_dataSets.push_back(std::move(set));
    }
    m_dataSetsOpen = true;
    emit dataSetsOpened();
    return true;
}

void RegisterData::closeDataSets()
{
    if (!m_dataSets.empty() || m_dataSetsOpen)
        emit aboutToClose();
    for (auto &set : m_dataSets)
        if (set->model)
            releaseQuery(*set->model);
    m_dataSets.clear();
    m_overview->clear();
    m_dataSetsOpen = false;
}

void RegisterData::disconnect()
{
    if (!m_connection) {
        closeDataSets();
        return;
    }
    emit aboutToClose();
    closeDataSets();
    m_connection.reset();
    emit disconnected();
}

QSqlQueryModel *RegisterData::dataSet(const QString &name) const
{
    for (const auto &set : m_dataSets)
        if (set->name == name)
            return set->model.get();
    return nullptr;
}
