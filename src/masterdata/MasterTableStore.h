#pragma once

#include "common/Prompter.h"
#include "register/IdCounter.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlQueryModel;

// One small register table of page "Datenspeicher": its name, its identifier column, the counter
// that hands out identifiers, and the text columns an entry panel edits, in panel order.
struct MasterTable {
    QString name;
    QString key;
    IdCounter::Counter counter;
    QStringList columns;
};

// Reading and writing rows of a master table. Every value reaches a statement as a bound
// parameter; texts are cut to their declared column widths before they are stored.
class MasterTableStore final {
public:
    MasterTableStore(QSqlDatabase db, MasterTable table) : m_db(std::move(db)), m_table(std::move(table)) {}

    // The texts of the row with this identifier, in the order of MasterTable::columns.
    std::optional<QStringList> row(int id) const;
    // Takes the next identifier of the table's counter and stores the row in one transaction.
    // The counter's failure message is shown through `prompter` when given.
    IdCounter::Result create(const QStringList &texts, Prompter *prompter) const;
    // Writes the texts into the row; false (with the engine's text in *error) when refused or
    // when the row is gone.
    bool update(int id, const QStringList &texts, QString *error = nullptr) const;
    bool remove(int id, QString *error = nullptr) const;
    // True when a row other than `exceptId` holds `text` in `column`, without regard to case.
    bool exists(const QString &column, const QString &text, int exceptId = -1) const;

    // Reads the tab's list with `statement` (one of the table's sort orders) into `model`; false
    // (the failure logged, the model left as it was) when the statement fails.
    bool readList(const QString &statement, QSqlQueryModel &model) const;

    // A text cut to the declared width of its column.
    QString fitted(const QString &column, const QString &text) const;

private:
    QSqlDatabase m_db;
    MasterTable m_table;
};
