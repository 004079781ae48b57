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

// A list model over a query that reads all its rows soon after the query is set (the first ones
// at once, the rest in short slices on the event loop), so no statement is left holding the
// file's read lock, and that notices when reading fails (a damaged page, a lock held too long):
// the rows read so far are kept, the failure is logged and announced through ReadFailures and
// readFailed().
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
    void readRestLater();
    bool m_failed = false;
    bool m_restPending = false;
};
