#pragma once

#include "common/Prompter.h"
#include "masterdata/StoredFileKind.h"
#include "register/IdCounter.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The table of a kind of stored file (see StoredFileKind): its list, a row's file, and storing,
// changing and deleting rows. Texts are cut to their column widths; every value is a bound
// parameter. Every change leaves its entries in the change log in the same transaction, the
// file's bytes named by their size only. The kind's placeholder row is never changed or deleted.
class StoredFileStore final {
public:
    StoredFileStore(QSqlDatabase db, const StoredFileKind &kind) : m_db(std::move(db)), m_kind(kind) {}

    // The list: identifier, description and file name of every row, in the kind's order, without
    // the bytes (they are read for the row shown).
    QString listStatement() const;

    // The stored bytes; empty when the row has none, nothing when the row cannot be read.
    std::optional<QByteArray> bytes(int id) const;
    // The stored file name; empty when the row cannot be read.
    QString fileName(int id) const;

    // Takes the next identifier of the kind's counter and stores the row in the same transaction.
    // A counter with a failure message of its own ("FEHLER  BEIM INDEX ANLEGEN") says it through
    // `prompter`.
    IdCounter::Result create(const QString &name, const QString &fileName, const QByteArray &bytes,
                             Prompter *prompter = nullptr) const;
    // Writes description and file name, and the bytes when given.
    bool update(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                QString *error = nullptr) const;
    bool remove(int id, QString *error = nullptr) const;

private:
    QString fitted(const QString &column, const QString &text) const;
    // " AND (name IS NULL OR name <> ?)" for a kind with a placeholder, with its value.
    QString sparingPlaceholder(QVariantList &values) const;

    QSqlDatabase m_db;
    const StoredFileKind &m_kind;
};
