#pragma once

#include "register/ChangeLog.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A row of a table that keeps a file's bytes with a description and the file's name (Bilder,
// Dokumente), as it stands before a change, and the change-log entries of changing it.
struct StoredFile {
    // Where such a table keeps what.
    struct Columns {
        QString table, key, name, fileName, bytes;
        QString missing; // the German text when the row is gone
    };

    QString name, fileName;
    QByteArray bytes; // read only when asked for

    // Reads the row `id`; nothing (with *error) when it cannot be read or is gone.
    static std::optional<StoredFile> read(QSqlDatabase db, const Columns &columns, int id, bool withBytes, QString *error);
    // The entries "geändert" for each of name, file name and bytes that differ from this row (other
    // bytes of the same size too, though the entry shows the same size twice).
    QList<ChangeEntry> changes(const Columns &columns, int id, const QString &newName, const QString &newFileName,
                               const std::optional<QByteArray> &newBytes) const;
};
