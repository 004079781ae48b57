#include "instruments/InstrumentStore.h"

#include "register/IdCounter.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

QString quoted(const QString &column)
{
    return QLatin1Char('[') + column + QLatin1Char(']');
}

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

QStringList InstrumentStore::columns() const
{
    QStringList names;
    const QSqlRecord r = m_db.record(QStringLiteral("Verwaltung"));
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

std::optional<QSqlRecord> InstrumentStore::record(int id) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT * FROM Verwaltung WHERE ID_Verwaltung = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.record();
}

bool InstrumentStore::identifierExists(const QString &identifier) const
{
    QSqlQuery q(m_db);
    // ASCII identifiers go through the case-free index; others compare every letter.
    if (isAscii(identifier))
        q.prepare(QStringLiteral("SELECT 1 FROM Verwaltung WHERE Kennung = ? COLLATE NOCASE LIMIT 1"));
    else
        q.prepare(QStringLiteral("SELECT 1 FROM Verwaltung WHERE upper(Kennung) = upper(?) LIMIT 1"));
    q.addBindValue(identifier);
    return q.exec() && q.next();
}

QVariant InstrumentStore::fitted(const QString &column, const QVariant &value)
{
    const int width = RegisterSchema::width(QStringLiteral("Verwaltung"), column);
    if (width > 0 && value.typeId() == QMetaType::QString)
        return value.toString().left(width);
    return value;
}

bool InstrumentStore::setValue(int id, const QString &column, const QVariant &value, QString *error)
{
    return update(id, {{column, value}}, error);
}

bool InstrumentStore::update(int id, const QVariantMap &values, QString *error)
{
    if (values.isEmpty())
        return true;
    const QStringList known = columns();
    QStringList assignments;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!known.contains(it.key())) {
            if (error)
                *error = QStringLiteral("Unbekannte Spalte %1").arg(it.key());
            return false;
        }
        assignments << quoted(it.key()) + QStringLiteral(" = ?");
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE Verwaltung SET %1 WHERE ID_Verwaltung = ?").arg(assignments.join(QStringLiteral(", "))))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.addBindValue(fitted(it.key(), it.value()));
    q.addBindValue(id);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<int> InstrumentStore::create(const QVariantMap &values, Prompter &prompter, QString *error,
                                           bool *counterFailed)
{
    if (counterFailed)
        *counterFailed = false;
    const QStringList known = columns();
    QStringList names{QStringLiteral("[ID_Verwaltung]")}, marks{QStringLiteral("?")};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!known.contains(it.key()) || it.key() == QLatin1String("ID_Verwaltung")) {
            if (error)
                *error = QStringLiteral("Unbekannte Spalte %1").arg(it.key());
            return std::nullopt;
        }
        names << quoted(it.key());
        marks << QStringLiteral("?");
    }
    QSqlDatabase db = m_db;
    const auto result = IdCounter::create(
        m_db, IdCounter::Counter::Verwaltung,
        [&](int id, QString *rowError) {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("INSERT INTO Verwaltung (%1) VALUES (%2)")
                               .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
                *rowError = q.lastError().text();
                return false;
            }
            q.addBindValue(id);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                q.addBindValue(fitted(it.key(), it.value()));
            if (!q.exec()) {
                *rowError = q.lastError().text();
                return false;
            }
            return true;
        },
        &prompter);
    if (!result.ok()) {
        if (error)
            *error = result.error;
        if (counterFailed)
            *counterFailed = result.outcome == IdCounter::Result::Outcome::CounterFailed;
        return std::nullopt;
    }
    return result.id;
}
