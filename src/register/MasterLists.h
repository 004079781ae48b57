#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QSqlQueryModel;

// The pick lists over the register's master tables (kinds, persons, places, states, addresses,
// pictures) that several pages offer: the overview's look-ups, the record page's choice grids,
// the selection's filter lists, the bench's kind list. Each list has its one statement here; names
// and places are in German order. Without an open connection every list is empty; a failed read
// gives an empty list and is logged.
class MasterLists final {
public:
    // An entry of a look-up: the row's identifier and the text shown.
    struct Item {
        int id = 0;
        QString text;
        bool operator==(const Item &) const = default;
    };

    // The whole rows of a master table, for a choice grid.
    enum class Table { Kinds, Persons, Places, States, Addresses };
    static QString statement(Table table);
    // Puts the whole rows of a master table into a choice grid's model (a failed read leaves it
    // empty); `operation` names the read in the log.
    void read(Table table, QSqlQueryModel &model, const char *operation = "Auswahlliste lesen") const;

    explicit MasterLists(QSqlDatabase db) : m_db(std::move(db)) {}

    QVector<Item> holdersByFirstName() const;                     // Name 1, ordered by Name 2
    QVector<Item> holdersBySecondName() const;                    // Name 2, ordered by Name 2
    QVector<Item> holdersBySecondName(const QString &firstName) const; // those with this Name 1
    QVector<Item> addresses() const;                              // Name, in table order
    QVector<Item> kinds() const;                                  // Werkzeugname, in table order
    QVector<Item> places() const;                                 // Lagerort, ordered by Lagerort
    QVector<Item> compartments(const QString &place) const;       // Lagerfach of one place text
    QVector<Item> states() const;                                 // Zustand, in table order
    QVector<Item> pictures() const;                               // Bildname, ordered by Bildname

    QStringList kindCodes() const;         // Typ, by ID_Werkzeug
    QStringList kindNames() const;         // Werkzeugname, by ID_Werkzeug
    QStringList secondNames() const;       // Name 2, ordered by Name 2
    QStringList firstNames() const;        // Name 1, ordered by Name 2
    QStringList placeNames() const;        // Lagerort, ordered by Lagerort

private:
    QVector<Item> items(const QString &sql, const QVariantList &values = {}) const;
    QStringList texts(const QString &sql) const;

    QSqlDatabase m_db;
};
