#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>

// The stored sets of alternative normals and caliper values: table Einstellung of the register.
// It behaves like a data set that is opened at its first row when first used and keeps its
// position afterwards (until forget()).
class NormalsStore final {
public:
    struct Set {
        std::array<QString, 3> three; // 1u1, 2u1, 3u1
        std::array<QString, 6> six;   // 1p6 .. 6p6
        QString inside;               // Innen
        QString depth;                // Tief
        bool operator==(const Set &) const = default;
    };
    struct Row {
        int id = 0; // Daten_ID
        Set set;
    };

    explicit NormalsStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The current row (the first one on first use); nothing when the table is empty or unreadable.
    std::optional<Row> current();
    // Moves to the next row; nothing (and the position unchanged) when there is none.
    std::optional<Row> next();
    // Moves to the previous row, staying on the first one.
    std::optional<Row> previous();
    // Appends a row and makes it current; its Daten_ID, or nothing with *error.
    std::optional<int> append(const Set &set, QString *error = nullptr);
    // Overwrites the current row; its Daten_ID, or nothing with *error.
    std::optional<int> change(const Set &set, QString *error = nullptr);
    // Forgets the position (another register was opened).
    void forget() { m_position.reset(); }

private:
    std::optional<Row> read(const QString &where, const QVariantList &values);

    QSqlDatabase m_db;
    std::optional<int> m_position; // Daten_ID of the current row
};
