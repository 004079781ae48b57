/*
 * Spools pages to one temporary file made on the first append. Each page is written at the file's
 * end as an item count followed by its items, and its start offset is kept so page() can seek
 * straight back. Both directions use the same fixed stream version.
 */
#include "print/TempFilePageStore.h"

#include <QDataStream>
#include <QDir>

namespace {
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;
}

bool TempFilePageStore::openFile(QString *error)
{
    // Creating the file lazily means a run that appends nothing makes no file.
    if (m_open)
        return true;
    m_file.setFileTemplate(QDir::temp().filePath(QStringLiteral("kalidor-bericht-XXXXXX.seiten")));
    if (!m_file.open()) {
        if (error)
            *error = QStringLiteral("Die Tempdatei kann nicht angelegt werden: %1").arg(m_file.errorString());
        return false;
    }
    m_open = true;
    return true;
}

bool TempFilePageStore::append(ReportPage &&page, QString *error)
{
    if (!openFile(error))
        return false;
    // Seeking to the current size puts each page after all earlier ones, even when page() has
    // moved the file position in between.
    const qint64 offset = m_file.size();
    if (!m_file.seek(offset)) {
        if (error)
            *error = QStringLiteral("Die Tempdatei kann nicht beschrieben werden: %1").arg(m_file.errorString());
        return false;
    }
    QDataStream out(&m_file);
    out.setVersion(StreamVersion);
    out << quint32(page.items.size());
    for (const ReportItem &item : page.items)
        out << item;
    if (out.status() != QDataStream::Ok || !m_file.flush()) {
        if (error)
            *error = QStringLiteral("Die Tempdatei kann nicht beschrieben werden: %1").arg(m_file.errorString());
        return false;
    }
    // The offset is kept only after the write and flush succeed, so count() never includes a
    // half-written page; the caller's page is then emptied.
    m_offsets.push_back(offset);
    page.items.clear();
    return true;
}

bool TempFilePageStore::page(int index, ReportPage *page, QString *error) const
{
    if (index < 0 || index >= count()) {
        if (error)
            *error = QStringLiteral("Seite %1 gibt es nicht").arg(index + 1);
        return false;
    }
    if (!m_file.seek(m_offsets[static_cast<size_t>(index)])) {
        if (error)
            *error = QStringLiteral("Die Tempdatei kann nicht gelesen werden: %1").arg(m_file.errorString());
        return false;
    }
    QDataStream in(&m_file);
    in.setVersion(StreamVersion);
    quint32 size = 0;
    in >> size;
    page->items.clear();
    page->items.resize(size);
    for (ReportItem &item : page->items)
        in >> item;
    if (in.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("Seite %1 der Tempdatei ist unlesbar").arg(index + 1);
        return false;
    }
    return true;
}
