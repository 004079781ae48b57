#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <QObject>
#include <QVector>
#include <memory>
#include <vector>

// The keys of a table's rows in the German order of a text column ("ms 0009" before
// "XMS 0001"), equal texts by key: the list behind a grid sorted by identifier.
//
// A server walks its index in the German collation. A file has no such index (the collation
// exists only in the program's connections), but it has a case-free one, whose order is the
// German order for nearly every identifier: blank, punctuation, digits and letters all rank
// alike there. The file's rows are therefore read in that order and every neighbouring pair is
// checked with the German comparison; only when a pair is out of order (a text with characters
// the two orders rank differently, or two texts differing only in case) is the list sorted by
// the engine. The result is the German order either way.
//
// A long list of a file can also come in two steps, as on a server: where the file keeps the
// rows with unusual texts (see Query::unusualTexts) in a partial index and that index is empty,
// the case-free order is the German order for the first keys as for all of them.
class GermanOrder final {
public:
    struct Query {
        QString key;   // integer key column
        QString text;  // text column; on a file it has an index with COLLATE NOCASE
        QString from;  // table
        QString where; // condition with ? marks, or empty
        QVariantList values;
        const char *operation = "";
        int limit = -1; // at most this many keys (the first ones), or all
        // On a file: the condition that selects the rows whose text may rank otherwise in the
        // German order than in the case-free one (a character other than blank, "-", ".", "/",
        // digits and letters), and the partial index that holds just those rows. Both empty:
        // the whole list is always read at once.
        QString unusualTexts;
        QString unusualIndex;
    };
    // False with the engine's error when the statement fails.
    static bool read(const QSqlDatabase &db, const Query &query, QVector<int> *keys, QSqlError *error);

    // How the last read on this thread found a file's case-free order: true when it was the
    // German order, false when the engine sorted. For tests.
    static bool lastReadUsedCaseFreeOrder();

    // Whether the first keys of a long list can be found at once and the whole list follow from a
    // second connection: on a server (an index in the German order), and on a file whose texts
    // are all usual ones (the query's partial index is there and empty).
    static bool firstRowsAtOnce(const QSqlDatabase &db, const Query &query);

private:
    static bool onlyUsualTexts(const QSqlDatabase &db, const Query &query);
    static bool readSorted(const QSqlDatabase &db, const Query &query, QVector<int> *keys, QSqlError *error);
};

// Reads a long German-ordered list in two steps where the register allows it (firstRowsAtOnce):
// the first keys at once, the whole list from a second connection of its own on a worker thread,
// handed over by `completed`. Elsewhere the whole list is read at once.
class GermanOrderLoader final : public QObject {
    Q_OBJECT
public:
    explicit GermanOrderLoader(QObject *parent = nullptr);
    // Waits for a read still running (its result is dropped).
    ~GermanOrderLoader() override;

    // Reads the keys, or (two steps, more than `firstRows` of them) the first `firstRows`; the
    // whole list then follows by `completed` or `failed`. False when the statement fails.
    bool start(const QSqlDatabase &db, const GermanOrder::Query &query, int firstRows, QVector<int> *keys,
               QSqlError *error);
    bool pending() const { return m_job != nullptr; }
    // Waits for the whole list of the pending read, which is then handed over here and not by a
    // signal. False (with the error) when the read failed.
    bool wait(QVector<int> *keys, QSqlError *error);
    // Forgets the pending read: its result is dropped.
    void cancel();

signals:
    void completed(const QVector<int> &keys);
    void failed(const QSqlError &error);

private:
    struct Job;
    void finished(const std::shared_ptr<Job> &job);
    void reap(bool all);

    std::shared_ptr<Job> m_job;
    std::vector<std::shared_ptr<Job>> m_running;
};
