#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The change log as a CSV file for an auditor's spreadsheet: UTF-8 with a byte order mark,
// semicolons between the fields, a head line of German column names, times shown in local time.
class ChangeLogExport final {
public:
    // The head line's column names, in order.
    static QStringList headers();
    // Writes every entry (from `since` on, local time, when given) in the entries' order to `path`.
    // Returns the number of entries written, or -1 with *error.
    static qint64 write(QSqlDatabase db, const QString &path, const QDate &since, QString *error);
    // One field as the file holds it: quoted when it holds a semicolon, a quote or a line break.
    static QString field(const QString &text);
};
