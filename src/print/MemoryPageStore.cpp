/*
 * Keeps report pages in a vector in the order they were appended. append moves each page in and
 * always succeeds; page copies one out by its zero-based index.
 */
#include "print/MemoryPageStore.h"

bool MemoryPageStore::append(ReportPage &&page, QString *)
{
    m_pages.push_back(std::move(page));
    return true;
}

bool MemoryPageStore::page(int index, ReportPage *page, QString *error) const
{
    if (index < 0 || index >= count()) {
        if (error)
            *error = QStringLiteral("Seite %1 gibt es nicht").arg(index + 1);
        return false;
    }
    *page = m_pages[static_cast<size_t>(index)];
    return true;
}
