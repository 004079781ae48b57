/*
 * make reserves a temporary name beside the target and fills it by one of three routes:
 * RegisterCopy for a server address, an engine backup for a database file, or a byte copy for a
 * file that is no database. Database copies are then checked with quickCheck before the result is
 * renamed over the target. targetPath builds the target from the source's short name.
 */
#include "register/RegisterBackup.h"

#include "common/DateText.h"
#include "db/ConnectionFactory.h"
#include "db/SqliteFile.h"
#include "register/RegisterCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A file that is no SQLite database (a register of the older format the program has never
// opened): copied byte for byte.
bool copyBytes(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, in.errorString());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, out.errorString());
    while (!in.atEnd()) {
        // Reads in blocks of 1 MiB (1 << 20 bytes). An empty block without a read error only means
        // the end was reached and is written as nothing.
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFile::NoError)
            return fail(error, in.errorString());
        if (out.write(block) != block.size())
            return fail(error, out.errorString());
    }
    // Closing flushes buffered data, so a late write failure only shows in error() after close;
    // sync then forces the copy to disk.
    out.close();
    if (out.error() != QFile::NoError)
        return fail(error, out.errorString());
    return SqliteFile::sync(target, error);
}

} // namespace

QString RegisterBackup::targetPath(const QString &source, const QString &folder, bool dated, const QDate &today)
{
    QString name = ConnectionFactory::shortName(source);
    if (ConnectionFactory::isServerAddress(source) && !name.endsWith(QLatin1String(".czw")))
        name += QStringLiteral(".czw");
    // The folder is joined to the name without a separator, so callers must pass it with a
    // trailing one. A dated name puts the formatted day and an underscore before the short name.
    if (dated)
        name = DateText::format(today) + QLatin1Char('_') + name;
    return folder + name;
}

bool RegisterBackup::make(const QString &source, const QString &target, const QString &password, QString *error,
                          const Progress &progress)
{
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return fail(error, QStringLiteral("Den Ordner %1 gibt es nicht.").arg(QDir::toNativeSeparators(info.absolutePath())));
    // The temporary file's name is reserved here; the copy itself writes a fresh file under it.
    QTemporaryFile temporary(info.absoluteDir().filePath(QStringLiteral(".kalidor-XXXXXX.neu")));
    if (!temporary.open())
        return fail(error, temporary.errorString());
    temporary.close();
    const QString written = temporary.fileName();
    // Whatever a failed copy left (the engine's journal too) goes; the previous copy stays.
    struct Leftovers {
        QString path;
        bool keep = false;
        ~Leftovers()
        {
            // Only the journal is removed here; the temporary file itself is removed by
            // QTemporaryFile's auto-removal.
            if (!keep)
                QFile::remove(path + QStringLiteral("-journal"));
        }
    } leftovers{written};

    bool database = true;
    if (ConnectionFactory::isServerAddress(source)) {
        QFile::remove(written);
        if (!RegisterCopy::convert(source, written, password, error, progress))
            return false;
    } else {
        QFile::remove(written);
        switch (SqliteFile::backup(source, written, error)) {
        case SqliteFile::Backup::Done:
            break;
        // A file that is no database is copied byte for byte, and database is cleared so that
        // quickCheck is skipped for it.
        case SqliteFile::Backup::NotDatabase:
            database = false;
            if (!copyBytes(source, written, error))
                return false;
            break;
        case SqliteFile::Backup::Failed:
            return false;
        }
    }
    if (database && !SqliteFile::quickCheck(written, error))
        return false;
    // Gives owner read and write and everyone else read, in place of the owner-only permissions of
    // a QTemporaryFile.
    QFile::setPermissions(written, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(written).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec)
        return fail(error, QString::fromStdString(ec.message()));
    // Reached only after the rename, so on every earlier failure the temporary name is deleted and
    // the previous copy at target stays.
    temporary.setAutoRemove(false);
    return true;
}
