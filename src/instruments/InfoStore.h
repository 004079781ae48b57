#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlQueryModel;

// The lists of page "Info" and the register counts of the statistics: each list has its one
// statement here, read into the model that shows it.
class InfoStore final {
public:
    enum class List {
        Status,       // "Status": the query Prüfdatum
        Users,        // "Anwender": instruments by holder
        Scrap,        // "Werkzeuge verschrottet": the scrap list
        CountByKind,  // "Anzahl nach Typ"
        CountByState, // the statistics' "Prüfstatus"
    };

    explicit InfoStore(QSqlDatabase db) : m_db(std::move(db)) {}

    static QString statement(List list);
    // Reads the list into `model`; false (the failure logged, the model left as it was) when the
    // statement fails.
    bool read(List list, QSqlQueryModel &model) const;

private:
    QSqlDatabase m_db;
};
