#include "register/RegisterCompaction.h"

#include "db/ConnectionFactory.h"
#include "db/SqliteFile.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <filesystem>

Q_LOGGING_CATEGORY(lcCompaction, "kalidor.register.compaction")

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

std::string fsName(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

const QString kRefused = QStringLiteral("Der Schritt wurde vom System abgelehnt.");

} // namespace

bool RegisterCompaction::run(const QString &path, const QString &password, QString *error, const StepHook &hook)
{
    const auto allowed = [&hook](Step step) { return !hook || hook(step); };
    if (ConnectionFactory::isServerAddress(path))
        return fail(error, QStringLiteral("Eine Datenbank auf einem Server kompaktiert der Server selbst."));
    if (!QFileInfo(path).isFile())
        return fail(error, QStringLiteral("Die Datei %1 gibt es nicht.").arg(path));
    const QString compacted = compactedPath(path);
    const QString kept = keptPath(path);

    // The write lock, held until the compacted file is in place: nobody writes meanwhile.
    if (!allowed(Step::Lock))
        return fail(error, kRefused);
    QString openError;
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    auto lock = ConnectionFactory::open(path, Connection::Mode::ReadWrite, password, &failure, &openError);
    if (!lock)
        return fail(error, openError);
    auto writeLock = std::make_unique<Transaction>(lock->db());
    if (!writeLock->active())
        return fail(error, QStringLiteral("Die Datenbank wird gerade von einem anderen Programm beschrieben."));
    // What an interrupted earlier run left beside the file is of no use: the file itself is the
    // old or the compacted database, whole either way.
    for (const QString &stale : {compacted, compacted + QStringLiteral("-journal"), kept})
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            return fail(error, QStringLiteral("Die Datei %1 kann nicht entfernt werden.").arg(stale));

    // Whatever is left of a failed copy goes; the file itself is never touched before Replace.
    struct Leftover {
        QString path;
        bool keep = false;
        ~Leftover()
        {
            if (!keep) {
                QFile::remove(path);
                QFile::remove(path + QStringLiteral("-journal"));
            }
        }
    } leftover{compacted};

    if (!allowed(Step::Compact))
        return fail(error, kRefused);
    {
        auto reader = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadOnly, &openError);
        if (!reader)
            return fail(error, openError);
        if (!SqliteFile::vacuumInto(reader->db(), compacted, error))
            return false;
    }
    QFile::setPermissions(compacted, QFile::permissions(path));

    if (!allowed(Step::Check))
        return fail(error, kRefused);
    if (!SqliteFile::quickCheck(compacted, error))
        return false;
    if (!ConnectionFactory::open(compacted, Connection::Mode::ReadOnly, password))
        return fail(error, QStringLiteral("Die Kennwortprüfung fehlt in der kompaktierten Datei."));

    // The old file stays reachable under a second name (a second link to the same file, or a
    // copy where the file system has no links) until the compacted one has taken its place.
    if (!allowed(Step::KeepOld))
        return fail(error, kRefused);
    std::error_code ec;
    std::filesystem::create_hard_link(fsName(path), fsName(kept), ec);
    if (ec) {
        ec.clear();
        std::filesystem::copy_file(fsName(path), fsName(kept), ec);
        if (ec) {
            QFile::remove(kept);
            return fail(error, QString::fromStdString(ec.message()));
        }
    }

    // One rename puts the compacted file in place; the old one is there until it succeeds.
    bool replaced = allowed(Step::Replace);
    if (replaced) {
        std::filesystem::rename(fsName(compacted), fsName(path), ec);
        replaced = !ec;
    }
    if (!replaced) {
        // A system that cannot rename over a file may have removed it: the old one comes back.
        if (!QFileInfo::exists(path)) {
            std::error_code back;
            std::filesystem::rename(fsName(kept), fsName(path), back);
            if (back)
                return fail(error, QStringLiteral("Die alte Datenbank liegt unter %1.").arg(kept));
        } else {
            QFile::remove(kept);
        }
        return fail(error, ec ? QString::fromStdString(ec.message()) : kRefused);
    }
    leftover.keep = true;
    writeLock.reset();
    lock.reset();

    // The compacted file is the start database now; the kept old one is no longer needed.
    if (!allowed(Step::Tidy) || !QFile::remove(kept))
        qCWarning(lcCompaction) << "Die alte Datei bleibt liegen:" << kept;
    return true;
}
