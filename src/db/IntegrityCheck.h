#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <future>
#include <memory>

// Reads a whole database file through the engine's quick check on a worker thread, so a large
// register opens without waiting for it. Until the check has answered, the file counts as
// unchecked: whoever wants to write waits for the answer (wait()).
class IntegrityCheck final : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Passed, Failed };

    explicit IntegrityCheck(QObject *parent = nullptr);
    ~IntegrityCheck() override;

    // Starts checking the file at `path`; an earlier check is forgotten.
    void start(const QString &path);
    // Forgets the check (the file was closed): its answer is never delivered.
    void reset();
    // Waits for a running check and delivers its answer now; returns the state it ends in.
    State wait();

    State state() const { return m_state; }
    // What the engine found in a failed check, in German with the engine's findings.
    const QString &problem() const { return m_problem; }

signals:
    // The check has answered (delivered once, on the thread that started it).
    void finished(bool passed, const QString &problem);

private:
    struct Answer {
        bool passed = false;
        QString problem;
    };
    void deliver(int generation);

    State m_state = State::Idle;
    QString m_problem;
    int m_generation = 0;
    std::future<Answer> m_future;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
