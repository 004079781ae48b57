/*
 * Reads, creates, updates and deletes rows of table Dokumente, with every value passed as a bound
 * parameter. Each write happens in one transaction together with its change-log entries. Create
 * goes through IdCounter::create, whose callback inserts the row under the handed-over id. Update
 * and remove open a local Transaction and read the old row with StoredFile. They then change the
 * row, check that exactly one row was hit, and commit only after the log append succeeds. The
 * helpers in the anonymous namespace cut texts to the schema width, report a vanished row and fill
 * the optional error text.
 */
#include "masterdata/DocumentStore.h"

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
    // A width of 0 or less means no limit, so the text stays whole; with width 25 a 30-character
    // text keeps its first 25.
    const int width = RegisterSchema::width(QStringLiteral("Dokumente"), column);
    return width > 0 ? text.left(width) : text;
}

bool oneRow(QSqlQuery &q, QString *error)
{
    // Any count but one, including 0 when the id is gone, is reported as a vanished document.
    if (q.numRowsAffected() == 1)
        return true;
    if (error)
        *error = QStringLiteral("Das Dokument ist nicht mehr vorhanden.");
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
    // Built once on first use: table, id, name, file and bytes columns, and the missing-row
    // message.
    static const StoredFile::Columns c{QStringLiteral("Dokumente"), QStringLiteral("ID_Dokumente"), QStringLiteral("Dokumentname"),
                                       QStringLiteral("Dokumentdatei"), QStringLiteral("Dokumentspeicher"),
                                       QStringLiteral("Das Dokument ist nicht mehr vorhanden.")};
    return c;
}

} // namespace

QString DocumentStore::listStatement()
{
    return QStringLiteral("SELECT ID_Dokumente, Dokumentname, Dokumentdatei FROM Dokumente ORDER BY ID_Dokumente");
}

std::optional<QByteArray> DocumentStore::content(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A failed query and an unknown id both give nullopt.
    if (!Sql::exec(q, QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = ?"), {id}, "Dokument lesen")
        || !q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

QString DocumentStore::fileName(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = ?"), {id}, "Dokument lesen")
        || !q.next())
        return {};
    return q.value(0).toString();
}

IdCounter::Result DocumentStore::create(const QString &name, const QString &fileName, const QByteArray &bytes,
                                        Prompter *prompter) const
{
    QSqlDatabase db = m_db;
    return IdCounter::create(
        db, IdCounter::Counter::Dokumente,
        [&](int id, QString *error) {
            QSqlQuery q(db);
            if (!Sql::exec(q,
                           QStringLiteral("INSERT INTO Dokumente (ID_Dokumente, Dokumentname, Dokumentdatei, Dokumentspeicher) "
                                          "VALUES (?, ?, ?, ?)"),
                           {id, fitted(QStringLiteral("Dokumentname"), name), fitted(QStringLiteral("Dokumentdatei"), fileName), bytes},
                           "Dokument anlegen")) {
                *error = Sql::reason(q.lastError());
                return false;
            }
            // The file's bytes appear in the log by their size only.
            const QString fittedName = fitted(QStringLiteral("Dokumentname"), name);
            return ChangeLog::append(db,
                                     ChangeLog::creation(QStringLiteral("Dokumente"), id, fittedName,
                                                         {{QStringLiteral("Dokumentname"), fittedName},
                                                          {QStringLiteral("Dokumentdatei"), fitted(QStringLiteral("Dokumentdatei"), fileName)},
                                                          {QStringLiteral("Dokumentspeicher"), bytes}}),
                                     error);
        },
        prompter);
}

bool DocumentStore::update(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                           QString *error) const
{
    // The row and its entries in the change log go together.
    Transaction transaction(m_db);
    if (!transaction.active())
        return failed(error, transaction.error());
    // Read inside the transaction; the old bytes are fetched only when new bytes are given.
    const std::optional<StoredFile> before = StoredFile::read(m_db, columns(), id, bytes.has_value(), error);
    if (!before)
        return false;
    const QString newName = fitted(QStringLiteral("Dokumentname"), name);
    const QString newFileName = fitted(QStringLiteral("Dokumentdatei"), fileName);
    QSqlQuery q(m_db);
    QVariantList values{newName, newFileName};
    QString statement = QStringLiteral("UPDATE Dokumente SET Dokumentname = ?, Dokumentdatei = ?");
    // Without new bytes the stored file is left untouched; values stay in placeholder order: name,
    // file, bytes when given, id.
    if (bytes) {
        statement += QStringLiteral(", Dokumentspeicher = ?");
        values << *bytes;
    }
    statement += QStringLiteral(" WHERE ID_Dokumente = ?");
    values << id;
    if (!Sql::exec(q, statement, values, "Dokument ändern"))
        return failed(error, Sql::reason(q.lastError()));
    // Zero rows means the row vanished after it was read; returning here leaves the transaction
    // uncommitted.
    if (!oneRow(q, error))
        return false;
    // The entries come from comparing the old row with the cut new values.
    const QList<ChangeEntry> entries = before->changes(columns(), id, newName, newFileName, bytes);
    if (!ChangeLog::append(m_db, entries, error))
        return false;
    if (!transaction.commit())
        return failed(error, transaction.error());
    return true;
}

bool DocumentStore::remove(int id, QString *error) const
{
    Transaction transaction(m_db);
    if (!transaction.active())
        return failed(error, transaction.error());
    const std::optional<StoredFile> before = StoredFile::read(m_db, columns(), id, false, error);
    if (!before)
        return false;
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("DELETE FROM Dokumente WHERE ID_Dokumente = ?"), {id}, "Dokument löschen"))
        return failed(error, Sql::reason(q.lastError()));
    if (!oneRow(q, error))
        return false;
    // The deletion entry carries only the old name; its other fields stay empty.
    if (!ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Dokumente"), id, before->name, {}, {}, {}, {}},
                           error))
        return false;
    if (!transaction.commit())
        return failed(error, transaction.error());
    return true;
}
