/*
 * Holds the connection to one test-module file. open closes any module already open and opens the
 * file read-write. It then checks the expected tables and columns with zero-row queries and runs
 * SQLite's quick_check, and keeps the connection and emits opened only when every check passed.
 * close emits aboutToClose while the connection still exists and closed after dropping it, so that
 * listeners can release their models first.
 */
#include "testmodule/TestModule.h"

#include "db/ConnectionFactory.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

QString TestModule::damagedText(const QString &findings)
{
    // The findings are cut to 300 characters so that a long list from the engine does not flood
    // the message.
    return QStringLiteral("Die Datei ist beschädigt. Bitte verwenden Sie eine Sicherungskopie.\n(%1)").arg(findings.left(300));
}

TestModule::TestModule(QObject *parent) : QObject(parent) {}

TestModule::~TestModule()
{
    // Closing here emits aboutToClose and closed to any listener still connected when the module
    // is destroyed.
    close();
}

TestModule::Open TestModule::open(const QString &path, const QString &password, QString *error)
{
    // The old module is closed before the new file is tried, so a failed open leaves no module
    // open at all.
    close();
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    auto connection = ConnectionFactory::open(path, Connection::Mode::ReadWrite, password, &failure, error);
    if (!connection)
        return failure == ConnectionFactory::Failure::Missing ? Open::Missing : Open::CannotOpen;
    // The record list, the calibration table, the reference list and the address table.
    for (const char *statement : {"SELECT * FROM Kalibrierliste LIMIT 0", "SELECT * FROM Referenzliste LIMIT 0",
                                  "SELECT * FROM Adresse LIMIT 0", "SELECT IDKB, Kennung, Ergebnis FROM Kalibrierliste LIMIT 0",
                                  "SELECT ReferenzID, [Satz Nr] FROM Referenzliste LIMIT 0"}) {
        // Each LIMIT 0 query reads no rows; it fails only when a table or named column is missing.
        // On return the local connection is dropped, and the module stays closed.
        QSqlQuery q(connection->db());
        if (!Sql::exec(q, QString::fromUtf8(statement), "Tabellen des Prüfmoduls prüfen")) {
            if (error)
                *error = Sql::germanReason(q.lastError());
            return Open::FormatError;
        }
    }
    // A damaged module is not opened: writing the calibration records of a campaign into it
    // could lose them. The check reads the whole file; a module is small enough for that.
    {
        QSqlQuery q(connection->db());
        QStringList findings;
        if (!Sql::exec(q, QStringLiteral("PRAGMA quick_check"), "Prüfmodul prüfen")) {
            findings << Sql::reason(q.lastError());
        } else {
            while (q.next())
                findings << q.value(0).toString();
        }
        // The check passes only when the single result row is "ok"; extra rows, a different row or
        // no rows at all fail it.
        if (findings != QStringList{QStringLiteral("ok")}) {
            if (error)
                *error = damagedText(findings.join(QStringLiteral("; ")));
            return Open::CannotOpen;
        }
    }
    m_connection = std::move(connection);
    emit opened();
    return Open::Opened;
}

void TestModule::close()
{
    // Closing a closed module emits no signals.
    if (!m_connection)
        return;
    emit aboutToClose();
    m_connection.reset();
    emit closed();
}

int TestModule::recordCount() const
{
    if (!m_connection)
        return 0;
    QSqlQuery q(m_connection->db());
    // A failed count reads as 0, the same as a closed module.
    if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste"), "Kalibrierberichte zählen") || !q.next())
        return 0;
    return q.value(0).toInt();
}
