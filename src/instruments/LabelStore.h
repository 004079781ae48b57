#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

// The instruments labels are printed for, read with the current selection's label statement.
class LabelStore final {
public:
    // One instrument, as the due-date rule needs it for its label.
    struct Row {
        QString identifier, kind, lastInspection; // Kennung, Werkzeugname, Letzte-Prüfung
        QVariant interval, status;                // Intervall, Status as stored
    };

    explicit LabelStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The rows of a label statement (its columns in the order of Row) with its bound values, in
    // the statement's order; nothing, with the reason in *error, when they cannot be read.
    std::optional<QList<Row>> rows(const QString &statement, const QVariantList &values, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};
