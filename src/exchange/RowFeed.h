#pragma once

#include "exchange/ExportTable.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// Rows on their way from the thread that reads them to the thread that writes them, in batches,
// so a workbook is written while the rest of its rows are still being read. At most `capacity`
// batches wait at a time; the reader then waits for the writer.
class RowFeed final {
public:
    explicit RowFeed(int capacity = 4) : m_capacity(capacity) {}

    // Reader: hands a batch over. False once the writer has stopped (it failed): read no further.
    bool push(ExportTable batch);
    // Reader: there are no more rows; `complete` false when the reading failed, so the writer
    // gives up instead of finishing a workbook with rows missing.
    void finish(bool complete);

    // Writer: the next batch, or false at the end (complete() then says whether all rows came).
    bool take(ExportTable *batch);
    bool complete() const;
    // The reader said its reading failed.
    bool readingFailed() const;
    // Writer: it failed and takes nothing more; a waiting reader is let go.
    void stop();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<ExportTable> m_batches;
    int m_capacity;
    bool m_finished = false;
    bool m_complete = false;
    bool m_stopped = false;
};
