/*
 * Copies a whole register from one connection into another of the same or another engine, and
 * turns a register into a new file or server database. copy() creates the target's functions,
 * tables and indexes, counts every source table's rows for progress, then copies each table in
 * blocks of multi-row INSERTs. convert() wraps copy() with the connections it needs: it reads the
 * source inside one snapshot and writes the target inside one transaction, stamps the password and
 * logs the copy. It also routes a file target through a temporary name that becomes the real name
 * only after the commit.
 */
#include "register/RegisterCopy.h"

#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"
#include "db/Sql.h"
#include "db/SqlDialect.h"
#include "db/SqlFunctions.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/template/RegisterSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <filesystem>

namespace {

// Rows per INSERT: one round trip to the server carries many rows.
constexpr int kBlockRows = 200;

// Always returns false, so a failure can be reported and returned in one statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The column list comes from the source table, so a column the target lacks makes the insert fail
// instead of dropping data silently.
bool copyTable(QSqlDatabase source, QSqlDatabase target, const QString &table, qint64 *done, qint64 total,
               const RegisterCopy::Progress &progress, QString *error)
{
    const QStringList columns = SqlDialect::columns(source, table);
    if (columns.isEmpty())
        return fail(error, QStringLiteral("Tabelle %1 fehlt in der Quelle").arg(table));
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << QLatin1Char('[') + c + QLatin1Char(']');
    const QString key = RegisterSchema::keyOf(table);
    QSqlQuery read(source);
    read.setForwardOnly(true);
    // Tables with a key are read in key order, so rows reach the target in the same order as their
    // keys.
    const QString select = QStringLiteral("SELECT %1 FROM [%2]%3")
                               .arg(quotedColumns.join(QStringLiteral(", ")), table,
                                    key.isEmpty() ? QString() : QStringLiteral(" ORDER BY [%1]").arg(key));
    if (!Sql::exec(read, select, "Verzeichnis kopieren: lesen"))
        return fail(error, Sql::germanReason(read.lastError()));
    // One placeholder per column: three columns give "(?, ?, ?)", and a full block of 200 rows
    // binds 600 values.
    const QString marks = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString insertHead = QStringLiteral("INSERT INTO [%1] (%2) VALUES ").arg(table, quotedColumns.join(QStringLiteral(", ")));
    QVariantList values;
    int rows = 0;
    // Sends the rows collected so far as one INSERT, adds them to the shared counter and reports
    // progress. With no rows pending it does nothing, so the final call is harmless when the count
    // is an exact multiple of 200.
    auto flush = [&]() {
        if (rows == 0)
            return true;
        QSqlQuery write(target);
        QStringList tuples(rows, marks);
        if (!Sql::exec(write, insertHead + tuples.join(QStringLiteral(", ")), values, "Verzeichnis kopieren: schreiben"))
            return fail(error, QStringLiteral("%1: %2").arg(table, Sql::germanReason(write.lastError())));
        *done += rows;
        if (progress)
            progress(*done, total);
        values.clear();
        rows = 0;
        return true;
    };
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            QVariant value = read.value(i);
            // An empty picture or document is no NULL: the driver reads it as a null byte array,
            // which would be stored as NULL.
            if (!read.isNull(i) && value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
                value = QByteArray("", 0);
            values << value;
        }
        // A table of 450 rows goes out as blocks of 200, 200 and the last 50 from the flush after
        // the loop.
        if (++rows == kBlockRows && !flush())
            return false;
    }
    if (!flush())
        return false;
    // After explicit keys are inserted, an auto-numbered table's counter is set to follow them, so
    // the next new row gets a fresh key.
    if (RegisterSchema::autoIncrement(table) && !SqlDialect::followIdentity(target, table, key))
        return fail(error, QStringLiteral("Zähler der Tabelle %1 kann nicht gesetzt werden").arg(table));
    return true;
}

// A target holding either the main table or the password check table already carries a register.
bool holdsRegister(const QSqlDatabase &db)
{
    return SqlDialect::hasTable(db, QStringLiteral("Verwaltung")) || SqlDialect::hasTable(db, QLatin1String(PasswordCheck::Table));
}

} // namespace

bool RegisterCopy::copy(QSqlDatabase source, QSqlDatabase target, QString *error, const Progress &progress, qint64 *rows)
{
    // Only a PostgreSQL target counts as a server; any other engine gets the file's indexes.
    const bool server = SqlDialect::engineOf(target) == SqlDialect::Engine::PostgreSQL;
    if (server) {
        // Functions are written for the server and go as they are.
        for (const QString &definition : SqlFunctions::serverDefinitions()) {
            QSqlQuery q(target);
            if (!Sql::execNative(q, definition, "Serverfunktionen anlegen"))
                return fail(error, Sql::germanReason(q.lastError()));
        }
    }
    QStringList schema = RegisterSchema::all();
    if (server)
        schema << RegisterSchema::germanOrderIndex();
    else
        schema << RegisterSchema::fileIndexes();
    for (const QString &statement : schema) {
        QSqlQuery q(target);
        if (!Sql::exec(q, statement, "Tabellen anlegen"))
            return fail(error, Sql::germanReason(q.lastError()));
    }
    // A source the upgrade has not completed yet lacks the history and the change log: the
    // target's stay empty.
    QStringList tables = RegisterSchema::tableNames();
    if (!SqlDialect::hasTable(source, QStringLiteral("Kalibrierhistorie")))
        tables.removeAll(QStringLiteral("Kalibrierhistorie"));
    if (!SqlDialect::hasTable(source, QStringLiteral("Änderungsprotokoll")))
        tables.removeAll(QStringLiteral("Änderungsprotokoll"));
    // All rows are counted before any are copied, so progress reports have a fixed total from the
    // start.
    qint64 total = 0;
    for (const QString &table : tables) {
        QSqlQuery count(source);
        if (!Sql::exec(count, QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table), "Verzeichnis kopieren: zählen") || !count.next())
            return fail(error, QStringLiteral("%1: %2").arg(table, Sql::germanReason(count.lastError())));
        total += count.value(0).toLongLong();
    }
    qint64 done = 0;
    // The first report, 0 of total, comes before any table is copied.
    if (progress)
        progress(0, total);
    for (const QString &table : tables)
        if (!copyTable(source, target, table, &done, total, progress, error))
            return false;
    // The rows reported out are the rows actually written, which convert() puts into the log
    // entry.
    if (rows)
        *rows = done;
    if (server) {
        // The planner's figures for the rows just written, so the first lists use the indexes.
        QSqlQuery q(target);
        if (!Sql::execNative(q, QStringLiteral("ANALYZE"), "Verzeichnis kopieren: Statistik"))
            return fail(error, Sql::germanReason(q.lastError()));
    }
    return true;
}

bool RegisterCopy::convert(const QString &sourcePath, const QString &targetPath, const QString &password, QString *error,
                           const Progress &progress)
{
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    QString openError;
    // The source is opened read-only with the password check; a missing source gets its own
    // message.
    auto source = ConnectionFactory::open(sourcePath, Connection::Mode::ReadOnly, password, &failure, &openError);
    if (!source)
        return fail(error, failure == ConnectionFactory::Failure::Missing
                               ? QStringLiteral("Die Quelle %1 gibt es nicht.").arg(ConnectionFactory::displayName(sourcePath))
                               : QStringLiteral("Die Quelle %1 kann nicht geöffnet werden: %2")
                                     .arg(ConnectionFactory::displayName(sourcePath), openError));
    // Counts and rows are all read from this one snapshot, so a writer working on the source
    // meanwhile cannot make the copy inconsistent.
    Transaction snapshot(source->db(), Transaction::Kind::Snapshot);
    if (!snapshot.active())
        return fail(error, snapshot.error());

    const bool toServer = ConnectionFactory::isServerAddress(targetPath);
    std::unique_ptr<QTemporaryFile> temporary;
    QString targetLocation = targetPath;
    if (!toServer) {
        // An existing target file is refused rather than replaced.
        const QFileInfo info(targetPath);
        if (info.exists())
            return fail(error, QStringLiteral("Die Datei %1 gibt es schon; sie wird nicht überschrieben.").arg(targetPath));
        // The temporary file lies in the target's folder, so the final rename stays on one file
        // system; being a QTemporaryFile, it is deleted again on any failure return.
        temporary = std::make_unique<QTemporaryFile>(info.absoluteDir().filePath(QStringLiteral(".kalidor-XXXXXX.neu")));
        if (!temporary->open())
            return fail(error, temporary->errorString());
        // Closed and cut to zero length, so the connection finds an empty file and starts a new
        // database in it.
        temporary->close();
        QFile::resize(temporary->fileName(), 0);
        targetLocation = temporary->fileName();
    }
    QString connectError;
    // Opened without the password check, since a new target carries no password yet.
    auto target = ConnectionFactory::openUnchecked(targetLocation, Connection::Mode::ReadWrite, &connectError);
    if (!target)
        return fail(error, QStringLiteral("Das Ziel %1 kann nicht geöffnet werden: %2")
                               .arg(ConnectionFactory::displayName(targetPath), connectError));
    {
        QSqlDatabase db = target->db();
        // An existing register, such as one in a server database, is never written over.
        if (holdsRegister(db))
            return fail(error, QStringLiteral("Die Datenbank %1 enthält bereits ein Verzeichnis; sie wird nicht überschrieben.")
                                   .arg(ConnectionFactory::displayName(targetPath)));
        Transaction transaction(db);
        if (!transaction.active())
            return fail(error, transaction.error());
        // The copy, the password stamp and the log entry all belong to one transaction, so the
        // target only shows them once the commit succeeds.
        qint64 rows = 0;
        if (!copy(source->db(), db, error, progress, &rows))
            return false;
        if (!PasswordCheck::stamp(db, password, error))
            return false;
        // The copy's log goes on from the source's last entry and says where the copy came from.
        QSqlQuery count(db);
        // The number of measuring instruments in the copy goes into the log entry, along with the
        // row total.
        if (!Sql::exec(count, QStringLiteral("SELECT COUNT(*) FROM Verwaltung"), "Verzeichnis kopieren: Messmittel zählen")
            || !count.next())
            return fail(error, Sql::germanReason(count.lastError()));
        const QString source = ConnectionFactory::displayName(sourcePath);
        if (!ChangeLog::append(db,
                               ChangeEntry{QStringLiteral("kopiert"), QStringLiteral("Verzeichnis"), {}, source, {}, {},
                                           QStringLiteral("Verzeichnis aus %1 kopiert: %2 Messmittel, %3 Zeilen")
                                               .arg(source).arg(count.value(0).toLongLong()).arg(rows),
                                           {}},
                               error))
            return false;
        if (!transaction.commit())
            return fail(error, transaction.error());
    }
    // The connection to the temporary file is closed before that file is moved.
    target.reset();
    if (temporary) {
        // The new file gets owner read and write permission, and read permission for everyone
        // else.
        temporary->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(temporary->fileName()).toStdString(), QFile::encodeName(targetPath).toStdString(), ec);
        if (ec)
            return fail(error, QString::fromStdString(ec.message()));
        // Auto-remove is switched off only after the rename succeeded; on a failed rename, the
        // temporary file still goes away.
        temporary->setAutoRemove(false);
    }
    return true;
}
