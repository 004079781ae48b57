#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Finding an instrument by its identifier as a barcode scanner types it: the code on a label
// holds Kennung exactly as stored, so the match is exact (case and blanks included).
class InstrumentLookup final {
public:
    explicit InstrumentLookup(QSqlDatabase db) : m_db(std::move(db)) {}

    enum class Found { Yes, No, Failed };
    // ID_Verwaltung of the first instrument (by ID_Verwaltung) whose Kennung is `identifier`.
    Found find(const QString &identifier, int *id, QString *error = nullptr) const;
    // Whether any Kennung begins with `prefix` (without regard to case, as the searches do).
    bool anyBeginsWith(const QString &prefix) const;

    // The register's instrument records with this identifier, ignoring letter case (at most two
    // are reported: one means "exactly one"). Nothing when the register cannot be read.
    static std::optional<QList<int>> matching(QSqlDatabase registerDb, const QString &identifier);

    // The message for a scanned identifier the register does not know.
    static QString unknownMessage(const QString &identifier)
    {
        return QStringLiteral("Ein Messmittel mit der Kennung \u201E%1\u201C gibt es in diesem Register nicht.").arg(identifier);
    }

private:
    QSqlDatabase m_db;
};
