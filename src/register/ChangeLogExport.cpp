/*
 * Writes the change log as CSV from one forward-only query ordered by entry number. Each column of
 * a row is turned into text, with the time column converted from stored UTC to local time. Each
 * field is quoted where needed, the fields are joined with semicolons, and each line ends with
 * CRLF. The output goes through QSaveFile, so it replaces the target only once every row has been
 * written.
 */
#include "register/ChangeLogExport.h"

#include "db/Sql.h"
#include "register/ChangeLog.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

QStringList ChangeLogExport::headers()
{
    return {QStringLiteral("Nr"),      QStringLiteral("Zeit"),    QStringLiteral("Benutzer-Nr"), QStringLiteral("Benutzer"),
            QStringLiteral("Rechner"), QStringLiteral("Vorgang"), QStringLiteral("Tabelle"),     QStringLiteral("Zeile"),
            QStringLiteral("Kennung"), QStringLiteral("Feld"),    QStringLiteral("Alter Wert"),  QStringLiteral("Neuer Wert"),
            QStringLiteral("Grund"),   QStringLiteral("Hash")};
}

QString ChangeLogExport::field(const QString &text)
{
    // Only these four characters force quoting. For example a;b becomes "a;b", and say "hi"
    // becomes "say ""hi""" with its inner quotes doubled.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

qint64 ChangeLogExport::write(QSqlDatabase db, const QString &path, const QDate &since, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return qint64(-1);
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString statement = QStringLiteral("SELECT %1 FROM [Änderungsprotokoll]").arg(ChangeLog::columnList());
    QVariantList values;
    // An invalid date exports the whole log. The local start of the day is converted to UTC, so
    // the cut falls at the user's midnight rather than UTC midnight.
    if (since.isValid()) {
        // Zeit is ISO text in UTC: its text order is its time order.
        statement += QStringLiteral(" WHERE Zeit >= ?");
        values << since.startOfDay().toUTC().toString(Qt::ISODateWithMs);
    }
    statement += QStringLiteral(" ORDER BY ID_Protokoll");
    if (!Sql::exec(q, statement, values, "Änderungsprotokoll ausgeben"))
        return fail(Sql::germanReason(q.lastError()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The byte order mark comes before the head line.
    file.write("\xEF\xBB\xBF");
    file.write(headers().join(QLatin1Char(';')).toUtf8() + "\r\n");
    qint64 rows = 0;
    // Takes query columns 0 to 13, one per name in headers(), in that order; column 1 is the time.
    const int hashColumn = int(headers().size()) - 1;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i <= hashColumn; ++i) {
            // A NULL value gives an empty field.
            if (q.isNull(i)) {
                fields << QString();
                continue;
            }
            QString text = q.value(i).toString();
            if (i == 1) {
                const QDateTime utc = QDateTime::fromString(text, Qt::ISODateWithMs);
                // A time that does not parse is written as stored.
                if (utc.isValid())
                    text = utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            }
            fields << field(text);
        }
        if (file.write(fields.join(QLatin1Char(';')).toUtf8() + "\r\n") < 0)
            return fail(file.errorString());
        ++rows;
    }
    // A read error after some rows fails the export. Without a commit, the partly written file is
    // discarded and the target stays as it was.
    if (q.lastError().isValid())
        return fail(Sql::germanReason(q.lastError()));
    if (!file.commit())
        return fail(file.errorString());
    return rows;
}
