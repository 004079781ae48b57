#pragma once

#include "db/GermanOrder.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

// The overview query: the instrument records of the last search, in its order. It holds only
// the identifiers of the rows and reads the records a page at a time when the grid asks for
// them, so a register of 100,000 instruments opens and scrolls without loading every record.
// Row colours are reckoned when a cell is drawn.
class OverviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Search {
        QString text;        // identifier prefix, or kind-name prefix with byName
        bool byName = false; // "Name": search by kind name, with the kind name as first column
        bool sorted = true;  // "Sortiert": ordered by Kennung, else in the engine's order
        bool all = false;    // every record, no condition (the identifier check)
    };

    explicit OverviewModel(QObject *parent = nullptr);

    // Binds the model to a connection and runs the search; false when the statement fails.
    bool open(QSqlDatabase db, const Search &search);
    void clear();
    bool isOpen() const { return m_open; }
    const Search &search() const { return m_search; }
    // Runs the last search again (after a change); the same rows keep their identifiers.
    bool reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const QStringList &columns() const { return m_columns; }
    int column(const QString &name) const { return m_columns.indexOf(name); }
    int idAt(int row) const;
    // The row of a record; while the rest of a long list is still coming, waits for it.
    int rowOf(int id);
    // A long sorted list may come in two steps (where the register's engine allows it): the
    // first rows at once, the rest a moment later (`listCompleted`). How many come first.
    void setFirstRows(int rows) { m_firstRows = rows; }
    bool listPending() const { return m_loader.pending(); }
    // Waits for the rest of a list that is still coming.
    void waitForWholeList();
    // The value of a column of a row, by column name.
    QVariant value(int row, const QString &column) const;
    // Reads a row again from the file (after it was changed elsewhere).
    void refreshRow(int row);

    // Grid edits: refused while write-protected ("Schreibschutz") or on a read-only connection.
    void setWriteProtected(bool on);
    bool writeProtected() const { return m_writeProtected; }
    void setReadOnly(bool on) { m_readOnly = on; }
    // Row colours: off, or reckoned against the reference date.
    void setColouring(bool on, const QDate &reference);
    bool colouring() const { return m_colouring; }

signals:
    // A grid edit could not be stored.
    void storeFailed(const QString &error);
    // Records could not be read (a search, or a page of rows): said in German with the engine's
    // text. A page that keeps failing is reported once, until it is read again.
    void readFailed(const QString &reason) const;
    // The rest of a list that came in two steps has arrived: rowCount() is now the whole count.
    void listCompleted();

private:
    // Drops the rows read so far (the list changed).
    void forgetPages() const;
    void takeWholeList(const QVector<int> &ids);
    void wholeListFailed(const QSqlError &error);
    const QVector<QVariant> *rowValues(int row) const;
    void loadPage(int page) const;

    QSqlDatabase m_db;
    Search m_search;
    bool m_open = false;
    QStringList m_columns;
    QVector<int> m_ids;
    mutable QHash<int, QVector<QVector<QVariant>>> m_pages;
    mutable QList<int> m_pageOrder; // least recently loaded first
    // Pages whose reading failed (a lost server connection), with the time of the failure: they
    // are read again after a pause, not on every repaint.
    mutable QHash<int, qint64> m_failedPages;
    GermanOrderLoader m_loader;
    GermanOrder::Query m_order; // the sorted list's statement, for reading it again
    int m_firstRows = 1024;
    bool m_writeProtected = true;
    bool m_readOnly = false;
    bool m_colouring = false;
    QDate m_reference;
};
