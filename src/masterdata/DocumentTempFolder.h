#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The folder "Tempdatei" into which documents are written to be opened by the desktop's
// programs. It lies in the user's own cache folder and is made when missing, with the warning
// file that says it is cleared now and then. Clearing deletes only the files this program wrote
// there and that nobody changed since: links, folders and other files are never touched, so a
// document the user edited and saved in place survives.
class DocumentTempFolder final {
public:
    explicit DocumentTempFolder(QString path) : m_path(std::move(path)) {}

    // <the user's cache folder>/Tempdatei
    static QString defaultPath();
    static QString warningFileName() { return QStringLiteral("Achtung_dieser_Ordner _wird_Zeitweise_gelöscht.txt"); }
    // The list of the files the program wrote, kept in the folder.
    static QString recordFileName() { return QStringLiteral(".kalidor-tempdateien"); }

    // The name a stored file name may have in the folder: its last name component, with the
    // characters that file systems refuse replaced by "_". Nothing for "", "." and "..".
    static std::optional<QString> safeFileName(const QString &stored);

    const QString &path() const { return m_path; }
    // Makes the folder (only its owner may enter it) and the warning file when missing.
    bool ensure(QString *error);
    // Deletes the files this program wrote that are unchanged since; keeps everything else.
    void clear();
    // Writes the bytes under `name` (a safe name); when a file of that name is still there,
    // under "name (2).ext" and so on. Returns the path written.
    std::optional<QString> write(const QString &name, const QByteArray &bytes, QString *error);

private:
    struct Written {
        QString name;
        qint64 size = 0;
        qint64 modified = 0; // milliseconds since the epoch
    };
    QList<Written> written() const;
    bool record(const QList<Written> &files) const;
    bool taken(const QString &name) const;

    QString m_path;
};
