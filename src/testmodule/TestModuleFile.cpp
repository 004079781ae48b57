/*
 * Builds new test-module files and copies existing ones so that the target path only ever receives
 * a finished file. create runs the TestModuleSchema statements, the password stamp and one address
 * row in a single transaction on a temporary file in the target folder, then renames that file
 * into place. copy streams the source into a temporary file beside the target and then renames it
 * over the target. In both, QTemporaryFile deletes the temporary file on any early return; it is
 * kept only once the rename has succeeded. Address texts are cut to the declared column widths
 * before they are written.
 */
#include "testmodule/TestModuleFile.h"

#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "testmodule/TestModuleSchema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <filesystem>

namespace {

// Looks up the VARCHAR width that TestModuleSchema declares for this column of table Adresse; a
// width of 0 (an unknown or untyped column) keeps the whole text. For example, Vorname is 25 wide,
// so a 30-character first name keeps its first 25 characters.
QString fitted(const QString &column, const QString &text)
{
    const int width = TestModuleSchema::width(QStringLiteral("Adresse"), column);
    return width > 0 ? text.left(width) : text;
}

} // namespace

QString TestModuleFile::withSuffix(const QString &name)
{
    if (name.endsWith(QLatin1String(".kbb"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".kbb");
}

QString TestModuleFile::copyName(const QString &moduleFile, const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('_') + QFileInfo(moduleFile).fileName();
}

QString TestModuleFile::create(const QString &path, const QString &password, const Address &address)
{
    // This early check avoids building a whole database for nothing; the second check after the
    // transaction catches a file that appears while this one is being built.
    if (QFileInfo::exists(path))
        return QStringLiteral("Die Datei ist schon vorhanden");
    const QFileInfo info(path);
    // The temporary file lies in the target's own folder, so the final rename stays inside one
    // directory.
    QTemporaryFile temporary(info.absoluteDir().filePath(QStringLiteral(".kalidor-XXXXXX.neu")));
    if (!temporary.open())
        return temporary.errorString();
    // It is closed so that the database can open it by name, while the QTemporaryFile object still
    // owns the file and removes it on every early return below.
    temporary.close();
    QString error;
    {
        // The inner block releases the connection and the transaction before the rename, so the
        // file is moved only after the database has let go of it.
        auto connection = ConnectionFactory::openUnchecked(temporary.fileName(), Connection::Mode::ReadWrite, &error);
        if (!connection)
            return error;
        QSqlDatabase db = connection->db();
        // The commit comes only after all three tables, the password stamp and the address row
        // have succeeded; any earlier return skips it.
        Transaction transaction(db);
        if (!transaction.active())
            return transaction.error();
        // The tables come in the order Kalibrierliste, Adresse, Referenzliste.
        for (const QString &statement : TestModuleSchema::tables()) {
            QSqlQuery q(db);
            if (!Sql::exec(q, statement, "Tabelle des Prüfmoduls anlegen"))
                return Sql::germanReason(q.lastError());
        }
        if (!PasswordCheck::stamp(db, password, &error))
            return error;
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("INSERT INTO Adresse (Anrede, Vorname, Nachname, Ort, Strasse) VALUES (?, ?, ?, ?, ?)"),
                       {fitted(QStringLiteral("Anrede"), address.salutation), fitted(QStringLiteral("Vorname"), address.firstName),
                        fitted(QStringLiteral("Nachname"), address.name), fitted(QStringLiteral("Ort"), address.town),
                        fitted(QStringLiteral("Strasse"), address.street)},
                       "Auftraggeberadresse des Prüfmoduls anlegen"))
            return Sql::germanReason(q.lastError());
        // The insert statement is finished before the commit, so the query holds no active
        // statement when the commit runs.
        q.finish();
        if (!transaction.commit())
            return transaction.error();
    }
    // Never replace a file that appeared meanwhile.
    if (QFileInfo::exists(path))
        return QStringLiteral("Die Datei ist schon vorhanden");
    // QFile::rename refuses to overwrite an existing file, so a file created between the check and
    // this line makes the rename fail instead of being replaced.
    if (!QFile::rename(temporary.fileName(), path))
        return QStringLiteral("Die Datei kann nicht angelegt werden");
    // The owner may read and write; the group and others may only read.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // After the rename the file at path is the new module, so the temporary object must no longer
    // delete it.
    temporary.setAutoRemove(false);
    return {};
}

bool TestModuleFile::copy(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QFileInfo info(target);
    // The partial copy is written under a hidden temporary name beside the target, so the target
    // is touched only by the final rename.
    QTemporaryFile out(info.absoluteDir().filePath(QStringLiteral(".kalidor-XXXXXX.kopie")));
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        // The file is read in blocks of 1 << 20 = 1,048,576 bytes. An empty block with a read
        // error ends the loop, and the check after the loop then reports that error.
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFile::NoError)
            break;
        if (out.write(block) != block.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    if (in.error() != QFile::NoError || !out.flush()) {
        if (error)
            *error = in.errorString();
        return false;
    }
    out.close();
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, unlike QFile::rename, and this is what
    // lets a fresh copy take the place of an earlier one. encodeName turns both paths into the
    // local 8-bit file names.
    std::filesystem::rename(QFile::encodeName(out.fileName()).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        if (error)
            *error = QString::fromStdString(ec.message());
        return false;
    }
    out.setAutoRemove(false);
    // The copy gets the source's permissions rather than those of the temporary file.
    QFile::setPermissions(target, QFileInfo(source).permissions());
    return true;
}
