/*
 * A bounded queue under one mutex and one condition variable, and every change of state notifies
 * all waiters: push blocks while full, take blocks while empty and unfinished, and stop empties
 * the queue and releases both sides.
 */
#include "exchange/RowFeed.h"

bool RowFeed::push(ExportTable batch)
{
    std::unique_lock lock(m_mutex);
    // With the default capacity 4 and four batches waiting, the reader sleeps here until take
    // removes one or stop is called.
    m_changed.wait(lock, [this] { return m_stopped || int(m_batches.size()) < m_capacity; });
    if (m_stopped)
        return false;
    m_batches.push_back(std::move(batch));
    m_changed.notify_all();
    return true;
}

void RowFeed::finish(bool complete)
{
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_complete = complete;
    m_changed.notify_all();
}

bool RowFeed::take(ExportTable *batch)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopped || !m_batches.empty() || m_finished; });
    // A failed read ends the feed at once: the rows still waiting are no whole selection.
    if (m_stopped || m_batches.empty() || (m_finished && !m_complete))
        return false;
    *batch = std::move(m_batches.front());
    m_batches.pop_front();
    // Wakes a reader blocked in push now that a place is free.
    m_changed.notify_all();
    return true;
}

bool RowFeed::complete() const
{
    std::lock_guard lock(m_mutex);
    return m_finished && m_complete && !m_stopped;
}

bool RowFeed::readingFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_finished && !m_complete;
}

void RowFeed::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_batches.clear();
    m_changed.notify_all();
}
