#pragma once

#include "db/CheckedQueryModel.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// A read-only list over a statement whose rows carry an identifier column, with its current
// row: read again, the list stays on the row that was current, or else at the same place (the
// first row when none was current).
class KeyedList final {
public:
    explicit KeyedList(QString key) : m_key(std::move(key)) {}
    ~KeyedList() { release(); }
    KeyedList(const KeyedList &) = delete;
    KeyedList &operator=(const KeyedList &) = delete;

    const QString &key() const { return m_key; }
    CheckedQueryModel *model() { return &m_model; }
    const CheckedQueryModel *model() const { return &m_model; }
    int rowCount() const { return m_model.rowCount(); }

    int currentRow() const { return m_currentRow; }
    // A row outside the list makes no row current.
    void setCurrentRow(int row);
    // The identifier of the current row; -1 without one.
    int currentId() const;
    // The current row's values; empty without one.
    QSqlRecord currentRecord() const;
    // The row with this identifier; -1 when the list has none.
    int rowOf(int id) const;

    // Reads every row of `statement`. False when the statement fails: then the list is as it was.
    bool read(QSqlDatabase db, const QString &statement, const char *operation);
    // Lets go of the rows and their query (before the connection closes); no row is current.
    void release();

private:
    QString m_key;
    CheckedQueryModel m_model;
    int m_currentRow = -1;
};
