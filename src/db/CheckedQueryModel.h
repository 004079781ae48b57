#pragma once

#include <QObject>
#include <QSqlQueryModel>
#include <QString>

// Every failed read of a list, wherever it happens, is announced here once, so the window can
// say it: a list that stops on an error must never pass for a short list.
class ReadFailures final : public QObject {
    Q_OBJECT
public:
    static ReadFailures &instance();

signals:
    // `reason` in German, the engine's text after it.
    void failed(const QString &reason);
};

// A list model over a query that reads all its rows when the query is set, so no statement is
// left holding the file's read lock, and notices when reading fails (a damaged page, a lock held
// too long): the rows read so far are kept, the failure is logged and announced through
// ReadFailures and readFailed().
class CheckedQueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit CheckedQueryModel(QObject *parent = nullptr) : QSqlQueryModel(parent) {}

    void fetchMore(const QModelIndex &parent = QModelIndex()) override;
    // True when the last read of this model's rows failed.
    bool readFailedLast() const { return m_failed; }

signals:
    void readFailed(const QString &reason);

protected:
    void queryChange() override;

private:
    void checkRead();
    bool m_failed = false;
};
