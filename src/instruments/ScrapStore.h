#pragma once

#include "register/IdCounter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Table Schrott, the scrap list of the register: entering an instrument record and deleting an
// entry, each in one transaction with its entry in the change log.
class ScrapStore final {
public:
    // What the panel "Verschrotten   " enters for one instrument record.
    struct Entry {
        int instrumentId = -1; // ID_Verwaltung
        QString identifier;
        QDate date;
        QString reason, action, scrapper;
    };

    explicit ScrapStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Enters the instrument record into the scrap list under the next number of the Schrott
    // counter; its first inspection, kind and last holder are copied from the record, texts are
    // cut to their columns. A failure leaves the counter and the list as they were.
    IdCounter::Result scrap(const Entry &entry) const;
    // Deletes the entry with this ID_Schrott; false when it cannot (or is gone).
    bool remove(const QVariant &id) const;

private:
    QSqlDatabase m_db;
};
