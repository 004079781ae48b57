/*
 * Runs the change log's command-line actions: verify checks a register's hash chain, and exportCsv
 * writes its entries to a file, optionally from a given date on. Both open the register read-only
 * through openRegister(), which reports through say and refuses a register without the
 * Änderungsprotokoll table. They return 0 on success, 1 when opening, verifying or writing fails,
 * and 2 for bad arguments.
 */
#include "register/ChangeLogCommand.h"

#include "common/CommandLineSwitches.h"
#include "db/ConnectionFactory.h"
#include "db/SqlDialect.h"
#include "register/ChangeLogExport.h"
#include "register/ChangeLogVerifier.h"

#include <QDate>

namespace {

std::unique_ptr<Connection> openRegister(const QString &path, const QString &password, const ChangeLogCommand::Say &say)
{
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    QString error;
    auto connection = ConnectionFactory::open(path, Connection::Mode::ReadOnly, password, &failure, &error);
    if (!connection) {
        // A missing file gets its own message; any other failure shows the factory's error text.
        say(failure == ConnectionFactory::Failure::Missing
                ? QStringLiteral("Datei nicht gefunden: %1").arg(ConnectionFactory::displayName(path))
                : QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2").arg(ConnectionFactory::displayName(path), error));
        return nullptr;
    }
    if (!SqlDialect::hasTable(connection->db(), QStringLiteral("Änderungsprotokoll"))) {
        say(QStringLiteral("Das Verzeichnis %1 hat noch kein Änderungsprotokoll (es entsteht beim ersten Öffnen mit dieser Version).")
                .arg(ConnectionFactory::displayName(path)));
        return nullptr;
    }
    return connection;
}

int usage(const QString &name, const ChangeLogCommand::Say &say)
{
    // Every usage error returns exit code 2.
    say(CommandLineSwitches::usage({name}).trimmed());
    return 2;
}

} // namespace

int ChangeLogCommand::verify(const QStringList &arguments, const QString &password, const Say &say)
{
    // Exactly one argument is expected: the register's path.
    if (arguments.size() != 1)
        return usage(QString::fromLatin1(CommandLineSwitches::AuditVerify), say);
    auto connection = openRegister(arguments.at(0), password, say);
    if (!connection)
        return 1;
    const ChangeLogVerifier::Result result = ChangeLogVerifier::verify(connection->db());
    say(result.message);
    return result.intact() ? 0 : 1;
}

int ChangeLogCommand::exportCsv(const QStringList &arguments, const QString &password, const Say &say)
{
    const QString name = QString::fromLatin1(CommandLineSwitches::AuditExport);
    QStringList rest = arguments;
    QDate since;
    // The since switch may stand anywhere. It and its date are removed, so [file, switch, date,
    // register] leaves [file, register].
    const qsizetype at = rest.indexOf(QLatin1String(CommandLineSwitches::Since));
    if (at >= 0) {
        // The switch without a following date is a usage error.
        if (at + 1 >= rest.size())
            return usage(name, say);
        since = QDate::fromString(rest.at(at + 1), QStringLiteral("dd.MM.yyyy"));
        if (!since.isValid()) {
            say(QStringLiteral("%1 ist kein Datum der Form TT.MM.JJJJ.").arg(rest.at(at + 1)));
            return 2;
        }
        rest.remove(at, 2);
    }
    if (rest.size() != 2)
        return usage(name, say);
    auto connection = openRegister(rest.at(1), password, say);
    if (!connection)
        return 1;
    QString error;
    const qint64 rows = ChangeLogExport::write(connection->db(), rest.at(0), since, &error);
    // A negative row count means the export failed, with the reason in error.
    if (rows < 0) {
        say(QStringLiteral("Das Änderungsprotokoll wurde nicht geschrieben: %1").arg(error));
        return 1;
    }
    // Singular wording for exactly one entry.
    say(rows == 1 ? QStringLiteral("1 Eintrag geschrieben nach %1").arg(rest.at(0))
                  : QStringLiteral("%1 Einträge geschrieben nach %2").arg(rows).arg(rest.at(0)));
    return 0;
}
