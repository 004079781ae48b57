#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

// The rows of a list as the exports write them: every value as UTF-8 text, in one block of
// memory (a 100,000-row selection of 27 columns takes some tens of megabytes). A field of raw
// data that holds a value (the picture column "Bild") reads "X", an empty one "".
class ExportTable final {
public:
    ExportTable() = default;
    explicit ExportTable(QStringList columns);

    // Reads every row of an executed query, its columns named by the query's record.
    // False when the engine reports an error while reading; *error then says why.
    bool read(QSqlQuery &query, QString *error);
    // Reads at most `rows` further rows of an executed query in place of those held; *more says
    // whether the query may have more. False on an engine error, *error saying why.
    bool readBatch(QSqlQuery &query, int rows, bool *more, QString *error);
    // Adds the rows of another table with the same columns.
    void append(const ExportTable &other);

    const QStringList &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_columns.isEmpty() ? 0 : int(m_offsets.size() / size_t(m_columns.size())); }
    // The cell's text, NUL-terminated UTF-8; valid until the next row is added.
    const char *cell(int row, int column) const
    {
        return m_text.data() + m_offsets[size_t(row) * size_t(m_columns.size()) + size_t(column)];
    }
    QString text(int row, int column) const { return QString::fromUtf8(cell(row, column)); }
    // Its text in characters (not bytes), for fitting columns.
    static int characters(const char *utf8);

    // Adds a row of texts; missing columns are empty, extra ones are dropped.
    void addRow(const QStringList &texts);

    // The text a value is exported as.
    static QByteArray cellText(const QVariant &value);

private:
    void add(const char *data, qsizetype size);

    QStringList m_columns;
    std::string m_text;
    std::vector<std::uint32_t> m_offsets;
};
