#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The print address, the one printed in form headers: column Druckadresse of the first row of
// table Inc, holding an address's Adressen_inc.
class PrintAddressStore final {
public:
    explicit PrintAddressStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The stored print address; nothing when none is stored or it cannot be read.
    std::optional<int> id() const;
    // Stores `id` as the print address, with its entry in the change log when it changes, in one
    // transaction. False with a German *error when it cannot.
    bool store(int id, QString *error) const;

private:
    QSqlDatabase m_db;
};
