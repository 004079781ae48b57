/*
 * Manages a private folder for documents handed to outside programs, plus a record file that lists
 * each file written there by name, size and modification time. write picks a free name, stores the
 * bytes through QSaveFile and appends the new file to the record. clear rereads the record and
 * deletes only those entries whose file is still a plain file of the recorded size and time. It
 * then rewrites the record with the files it could not delete. ensure makes the folder and the
 * warning file, and safeFileName screens every name entering or leaving the record.
 */
#include "masterdata/DocumentTempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString warningText()
{
    return QStringLiteral(
        "Achtung: Dieser Ordner wird zeitweise gelöscht.\n\n"
        "Kalidor legt hier Dokumente aus der Datenbank ab, um sie mit dem zugehörigen Programm zu öffnen,\n"
        "und löscht sie beim nächsten Öffnen eines Dokuments wieder. Geänderte Dateien bleiben stehen;\n"
        "speichern Sie dennoch keine eigenen Dateien in diesem Ordner.\n");
}

} // namespace

QString DocumentTempFolder::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("Tempdatei"));
}

std::optional<QString> DocumentTempFolder::safeFileName(const QString &stored)
{
    QString name = stored;
    // Both separator kinds count, so a\b/c.pdf ends as c.pdf; without a separator lastIndexOf
    // gives -1 and mid(0) keeps the whole name.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    for (QChar &c : name) {
        // Control characters, DEL and the characters Windows refuses in names become "_", so
        // a:b?.txt turns into a_b_.txt.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

bool DocumentTempFolder::ensure(QString *error)
{
    const QFileInfo info(m_path);
    if (!info.exists()) {
        if (!QDir().mkpath(m_path)) {
            *error = QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(QDir::toNativeSeparators(m_path));
            return false;
        }
        // Only a newly made folder gets owner-only rights; an existing folder keeps its
        // permissions.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (!info.isDir()) {
        *error = QStringLiteral("„%1“ ist kein Ordner.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    const QString warning = QDir(m_path).filePath(warningFileName());
    // A dangling link counts as present, so the warning is never written through a link; a failed
    // write only logs and ensure still succeeds.
    if (!QFileInfo::exists(warning) && !QFileInfo(warning).isSymLink()) {
        QSaveFile file(warning);
        const QByteArray text = warningText().toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            qWarning("Warnhinweis im Ordner %s nicht geschrieben", qPrintable(m_path));
    }
    return true;
}

QList<DocumentTempFolder::Written> DocumentTempFolder::written() const
{
    QList<Written> files;
    const QFileInfo info(QDir(m_path).filePath(recordFileName()));
    // A link or a missing record gives an empty list, so clear then deletes nothing.
    if (info.isSymLink() || !info.isFile())
        return files;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return files;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3)
            continue;
        bool sizeOk = false, timeOk = false;
        Written w{parts[2], parts[0].toLongLong(&sizeOk), parts[1].toLongLong(&timeOk)};
        // Lines with a bad number, or with a name that safeFileName would change, are dropped, so
        // the record cannot point clear outside the folder.
        if (sizeOk && timeOk && safeFileName(w.name) == w.name)
            files << w;
    }
    return files;
}

bool DocumentTempFolder::record(const QList<Written> &files) const
{
    QByteArray text;
    for (const Written &w : files)
        text += QStringLiteral("%1\t%2\t%3\n").arg(w.size).arg(w.modified).arg(w.name).toUtf8();
    QSaveFile file(QDir(m_path).filePath(recordFileName()));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

void DocumentTempFolder::clear()
{
    const QDir dir(m_path);
    QList<Written> kept;
    for (const Written &w : written()) {
        const QFileInfo info(dir.filePath(w.name));
        // Gone, replaced by a link or a folder, or changed since: no longer the program's file.
        if (info.isSymLink() || !info.isFile())
            continue;
        // Only files whose size and millisecond time both match the record are deleted; every
        // other entry leaves the record.
        if (info.size() != w.size || info.lastModified().toMSecsSinceEpoch() != w.modified)
            continue;
        if (!QFile::remove(info.filePath()))
            kept << w; // still open elsewhere: try again next time
    }
    // Rewritten even when nothing is kept, which leaves an empty record.
    record(kept);
}

bool DocumentTempFolder::taken(const QString &name) const
{
    const QFileInfo info(QDir(m_path).filePath(name));
    // The record and warning names stay reserved even when those files are absent, and a dangling
    // link blocks its name.
    return info.exists() || info.isSymLink() || name == recordFileName() || name == warningFileName();
}

std::optional<QString> DocumentTempFolder::write(const QString &name, const QByteArray &bytes, QString *error)
{
    const auto safe = safeFileName(name);
    // Only names that safeFileName leaves unchanged pass, so callers must screen stored names
    // first.
    if (!safe || *safe != name) {
        *error = QStringLiteral("Der Dateiname „%1“ ist nicht zulässig.").arg(name);
        return std::nullopt;
    }
    QString candidate = name;
    const QFileInfo parts(name);
    // For report.pdf the loop tries "report (2).pdf", "report (3).pdf" and so on; .txt has no base
    // name and becomes ".txt (2)" with no suffix.
    const QString stem = parts.completeBaseName().isEmpty() ? name : parts.completeBaseName();
    const QString suffix = parts.completeBaseName().isEmpty() || parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
    for (int n = 2; taken(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);

    const QString target = QDir(m_path).filePath(candidate);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden:\n%2")
                     .arg(QDir::toNativeSeparators(target), file.errorString());
        return std::nullopt;
    }
    const QFileInfo info(target);
    // Size and time are taken after the commit, because clear compares them with the file on disk.
    QList<Written> files = written();
    files << Written{candidate, info.size(), info.lastModified().toMSecsSinceEpoch()};
    record(files);
    return target;
}
