/*
 * Stores the cells as NUL-terminated UTF-8 strings placed one after another in a single
 * std::string. m_offsets holds each cell's start in row order, so cell (row, column) is at index
 * row * columnCount + column. read and readBatch fill the table from a query, addRow fills it from
 * texts, and append joins a table with the same columns.
 */
#include "exchange/ExportTable.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlRecord>

ExportTable::ExportTable(QStringList columns) : m_columns(std::move(columns)) {}

int ExportTable::characters(const char *utf8)
{
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8); *p; ++p)
        n += (*p & 0xC0) != 0x80;
    return n;
}

QByteArray ExportTable::cellText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty() ? QByteArray() : QByteArrayLiteral("X");
    return value.toString().toUtf8();
}

void ExportTable::add(const char *data, qsizetype size)
{
    // The offset is taken before the bytes are added, and the NUL after them ends the cell for
    // cell().
    m_offsets.push_back(std::uint32_t(m_text.size()));
    m_text.append(data, size_t(size));
    m_text.push_back('\0');
}

void ExportTable::append(const ExportTable &other)
{
    // The other table's offsets count from the start of its own text, so each is shifted by this
    // table's text length.
    const std::uint32_t base = std::uint32_t(m_text.size());
    m_text += other.m_text;
    m_offsets.reserve(m_offsets.size() + other.m_offsets.size());
    for (const std::uint32_t offset : other.m_offsets)
        m_offsets.push_back(base + offset);
}

void ExportTable::addRow(const QStringList &texts)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const QByteArray utf8 = c < texts.size() ? texts.at(c).toUtf8() : QByteArray();
        add(utf8.constData(), utf8.size());
    }
}

bool ExportTable::read(QSqlQuery &query, QString *error)
{
    bool more = true;
    return readBatch(query, -1, &more, error);
}

bool ExportTable::readBatch(QSqlQuery &query, int rows, bool *more, QString *error)
{
    const QSqlRecord record = query.record();
    m_columns.clear();
    for (int c = 0; c < record.count(); ++c)
        m_columns << record.fieldName(c);
    m_text.clear();
    m_offsets.clear();
    const int columns = int(m_columns.size());
    *more = false;
    // A negative rows reads until the query runs out.
    for (int n = 0; rows < 0 || n < rows; ++n) {
        if (!query.next())
            break;
        for (int c = 0; c < columns; ++c) {
            const QByteArray text = cellText(query.value(c));
            add(text.constData(), text.size());
        }
        *more = n + 1 == rows;
    }
    // An error makes next() return false, just like the end of the rows, so it is told apart here.
    if (query.lastError().isValid()) {
        *more = false;
        if (error)
            *error = Sql::germanReason(query.lastError());
        return false;
    }
    return true;
}
