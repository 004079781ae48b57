#include "db/IntegrityCheck.h"

#include "db/SqliteFile.h"

#include <QMetaObject>

IntegrityCheck::IntegrityCheck(QObject *parent) : QObject(parent) {}

IntegrityCheck::~IntegrityCheck()
{
    reset();
}

void IntegrityCheck::start(const QString &path)
{
    reset();
    m_state = State::Running;
    const int generation = m_generation;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_future = std::async(std::launch::async, [this, path, generation, cancel = m_cancel] {
        Answer answer;
        QString error;
        answer.passed = SqliteFile::quickCheck(path, &error, cancel.get());
        if (cancel->load())
            return answer; // forgotten: nobody is told
        answer.problem = error;
        // The answer is delivered on the starting thread, unless a wait() took it first. The
        // object outlives this thread: forgetting or destroying it waits for the thread's end.
        QMetaObject::invokeMethod(this, [this, generation] { deliver(generation); }, Qt::QueuedConnection);
        return answer;
    });
}

void IntegrityCheck::reset()
{
    ++m_generation;
    // A check of a file closed meanwhile stops at its next step.
    if (m_cancel)
        m_cancel->store(true);
    if (m_future.valid())
        m_future.wait();
    m_cancel.reset();
    m_future = {};
    m_state = State::Idle;
    m_problem.clear();
}

IntegrityCheck::State IntegrityCheck::wait()
{
    if (m_state == State::Running)
        deliver(m_generation);
    return m_state;
}

void IntegrityCheck::deliver(int generation)
{
    if (generation != m_generation || m_state != State::Running || !m_future.valid())
        return;
    const Answer answer = m_future.get();
    m_state = answer.passed ? State::Passed : State::Failed;
    m_problem = answer.problem;
    emit finished(answer.passed, m_problem);
}
