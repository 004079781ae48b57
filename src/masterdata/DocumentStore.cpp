#include "masterdata/DocumentStore.h"

#include "db/Sql.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString fitted(const QString &column, const QString &text)
{
    const int width = RegisterSchema::width(QStringLiteral("Dokumente"), column);
    return width > 0 ? text.left(width) : text;
}

bool oneRow(QSqlQuery &q, QString *error)
{
    if (q.numRowsAffected() == 1)
        return true;
    if (error)
        *error = QStringLiteral("Das Dokument ist nicht mehr vorhanden.");
    return false;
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
            return true;
        },
        prompter);
}

bool DocumentStore::update(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                           QString *error) const
{
    QSqlQuery q(m_db);
    QVariantList values{fitted(QStringLiteral("Dokumentname"), name), fitted(QStringLiteral("Dokumentdatei"), fileName)};
    QString statement = QStringLiteral("UPDATE Dokumente SET Dokumentname = ?, Dokumentdatei = ?");
    if (bytes) {
        statement += QStringLiteral(", Dokumentspeicher = ?");
        values << *bytes;
    }
    statement += QStringLiteral(" WHERE ID_Dokumente = ?");
    values << id;
    if (!Sql::exec(q, statement, values, "Dokument ändern")) {
        if (error)
            *error = Sql::reason(q.lastError());
        return false;
    }
    return oneRow(q, error);
}

bool DocumentStore::remove(int id, QString *error) const
{
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("DELETE FROM Dokumente WHERE ID_Dokumente = ?"), {id}, "Dokument löschen")) {
        if (error)
            *error = Sql::reason(q.lastError());
        return false;
    }
    return oneRow(q, error);
}
