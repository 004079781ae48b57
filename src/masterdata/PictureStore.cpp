/*
 * Reads and writes rows of table Bilder through bound statements, each text first cut to its
 * column width by fitted. create lets IdCounter hand out the identifier and runs the insert and
 * its change-log entry in the callback. replace and remove open their own transaction, read the
 * row's previous state through StoredFile, and change the row with a WHERE clause that leaves out
 * the placeholder. They require exactly one affected row before logging and committing; any
 * failure returns before the commit.
 */
#include "masterdata/PictureStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "masterdata/StoredFile.h"
#include "register/ChangeLog.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString fitted(const QString &column, const QString &text)
{
    // A width of 0 or less means the schema gives no limit and the text is kept whole; with a
    // width of 40, a 55-character name keeps its first 40 characters.
    const int width = RegisterSchema::width(QStringLiteral("Bilder"), column);
    return width > 0 ? text.left(width) : text;
}

bool oneRow(QSqlQuery &q, QString *error)
{
    // The WHERE clauses of replace and remove also exclude the placeholder, so 0 rows means the
    // row is either gone or protected; both cases get the same text.
    if (q.numRowsAffected() == 1)
        return true;
    if (error)
        *error = QStringLiteral("Das Bild ist nicht mehr vorhanden oder geschützt.");
    return false;
}

bool failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

const StoredFile::Columns &columns()
{
    // Built once on first use and shared by replace and remove, so both read and log the row under
    // the same column names.
    static const StoredFile::Columns c{QStringLiteral("Bilder"), QStringLiteral("ID_Bilder"), QStringLiteral("Bildname"),
                                       QStringLiteral("Dateiname"), QStringLiteral("Bild"),
                                       QStringLiteral("Das Bild ist nicht mehr vorhanden oder geschützt.")};
    return c;
}

} // namespace

QString PictureStore::listStatement()
{
    return QStringLiteral("SELECT ID_Bilder, Bildname, Dateiname FROM Bilder ORDER BY Bildname COLLATE DE, ID_Bilder");
}

std::optional<QByteArray> PictureStore::bytes(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A failed query and a missing row both give nothing; a NULL Bild gives an empty array.
    if (!Sql::exec(q, QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = ?"), {id}, "Bild lesen") || !q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

bool PictureStore::isProtected(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = ?"), {id}, "Bild lesen") || !q.next())
        return true;
    return q.value(0).toString() == placeholderName();
}

IdCounter::Result PictureStore::create(const QString &name, const QString &fileName, const QByteArray &bytes) const
{
    QSqlDatabase db = m_db;
    // The callback receives the new identifier; returning false with *error set reports the
    // failure back to IdCounter::create.
    return IdCounter::create(db, IdCounter::Counter::Bilder, [&](int id, QString *error) {
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (?, ?, ?, ?)"),
                       {id, bytes, fitted(QStringLiteral("Bildname"), name), fitted(QStringLiteral("Dateiname"), fileName)},
                       "Bild anlegen")) {
            *error = Sql::reason(q.lastError());
            return false;
        }
        // The bytes appear in the log by their size only.
        const QString fittedName = fitted(QStringLiteral("Bildname"), name);
        return ChangeLog::append(db,
                                 ChangeLog::creation(QStringLiteral("Bilder"), id, fittedName,
                                                     {{QStringLiteral("Bildname"), fittedName},
                                                      {QStringLiteral("Dateiname"), fitted(QStringLiteral("Dateiname"), fileName)},
                                                      {QStringLiteral("Bild"), bytes}}),
                                 error);
    });
}

bool PictureStore::replace(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                           QString *error) const
{
    // The row and its entries in the change log go together.
    Transaction transaction(m_db);
    if (!transaction.active())
        return failed(error, transaction.error());
    // The previous values are read before the update so the change entries can be compared against
    // them; whether new bytes were given is passed on.
    const std::optional<StoredFile> before = StoredFile::read(m_db, columns(), id, bytes.has_value(), error);
    if (!before)
        return false;
    const QString newName = fitted(QStringLiteral("Bildname"), name);
    const QString newFileName = fitted(QStringLiteral("Dateiname"), fileName);
    QSqlQuery q(m_db);
    QVariantList values{newName, newFileName};
    QString statement = QStringLiteral("UPDATE Bilder SET Bildname = ?, Dateiname = ?");
    if (bytes) {
        statement += QStringLiteral(", Bild = ?");
        values << *bytes;
    }
    // Bildname IS NULL is needed because NULL <> ? is not true in SQL, which would otherwise make
    // rows without a description unchangeable.
    statement += QStringLiteral(" WHERE ID_Bilder = ? AND (Bildname IS NULL OR Bildname <> ?)");
    values << id << placeholderName();
    if (!Sql::exec(q, statement, values, "Bild ersetzen"))
        return failed(error, Sql::reason(q.lastError()));
    if (!oneRow(q, error))
        return false;
    // The entries are derived from the values actually written, after cutting to width.
    const QList<ChangeEntry> entries = before->changes(columns(), id, newName, newFileName, bytes);
    if (!ChangeLog::append(m_db, entries, error))
        return false;
    if (!transaction.commit())
        return failed(error, transaction.error());
    return true;
}

bool PictureStore::remove(int id, QString *error) const
{
    Transaction transaction(m_db);
    if (!transaction.active())
        return failed(error, transaction.error());
    const std::optional<StoredFile> before = StoredFile::read(m_db, columns(), id, false, error);
    if (!before)
        return false;
    QSqlQuery q(m_db);
    // The same guard as in replace: the placeholder row is never deleted, while a row with no
    // description still can be.
    if (!Sql::exec(q, QStringLiteral("DELETE FROM Bilder WHERE ID_Bilder = ? AND (Bildname IS NULL OR Bildname <> ?)"), {id, placeholderName()},
                   "Bild löschen"))
        return failed(error, Sql::reason(q.lastError()));
    if (!oneRow(q, error))
        return false;
    if (!ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Bilder"), id, before->name, {}, {}, {}, {}},
                           error))
        return false;
    if (!transaction.commit())
        return failed(error, transaction.error());
    return true;
}
