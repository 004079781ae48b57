#include "masterdata/PictureStore.h"

#include "db/Sql.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString fitted(const QString &column, const QString &text)
{
    const int width = RegisterSchema::width(QStringLiteral("Bilder"), column);
    return width > 0 ? text.left(width) : text;
}

bool oneRow(QSqlQuery &q, QString *error)
{
    if (q.numRowsAffected() == 1)
        return true;
    if (error)
        *error = QStringLiteral("Das Bild ist nicht mehr vorhanden oder geschützt.");
    return false;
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
    return IdCounter::create(db, IdCounter::Counter::Bilder, [&](int id, QString *error) {
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (?, ?, ?, ?)"),
                       {id, bytes, fitted(QStringLiteral("Bildname"), name), fitted(QStringLiteral("Dateiname"), fileName)},
                       "Bild anlegen")) {
            *error = Sql::reason(q.lastError());
            return false;
        }
        return true;
    });
}

bool PictureStore::replace(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                           QString *error) const
{
    QSqlQuery q(m_db);
    QVariantList values{fitted(QStringLiteral("Bildname"), name), fitted(QStringLiteral("Dateiname"), fileName)};
    QString statement = QStringLiteral("UPDATE Bilder SET Bildname = ?, Dateiname = ?");
    if (bytes) {
        statement += QStringLiteral(", Bild = ?");
        values << *bytes;
    }
    statement += QStringLiteral(" WHERE ID_Bilder = ? AND (Bildname IS NULL OR Bildname <> ?)");
    values << id << placeholderName();
    if (!Sql::exec(q, statement, values, "Bild ersetzen")) {
        if (error)
            *error = Sql::reason(q.lastError());
        return false;
    }
    return oneRow(q, error);
}

bool PictureStore::remove(int id, QString *error) const
{
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("DELETE FROM Bilder WHERE ID_Bilder = ? AND (Bildname IS NULL OR Bildname <> ?)"), {id, placeholderName()},
                   "Bild löschen")) {
        if (error)
            *error = Sql::reason(q.lastError());
        return false;
    }
    return oneRow(q, error);
}
