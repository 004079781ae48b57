#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An Excel 97–2003 workbook (.xls) read whole into memory through freexl: the names of its
// sheets and every cell as the text a spreadsheet shows (dates as day.month.year, numbers with
// a decimal comma). Nothing of it ever reaches a database.
class XlsWorkbook final {
public:
    struct Sheet {
        QString name;
        QList<QStringList> rows; // every row as long as the widest; trailing empty rows and columns dropped
    };

    // Reads the file; false (with *error) when it is not a readable workbook.
    bool load(const QString &path, QString *error = nullptr);
    void clear() { m_sheets.clear(); }

    int sheetCount() const { return int(m_sheets.size()); }
    QStringList sheetNames() const;
    const Sheet &sheet(int index) const { return m_sheets.at(index); }
    int indexOf(const QString &sheetName) const;

    // The text freexl's cell value is shown as.
    static QString dateText(const QString &isoDate);     // "2024-03-05" -> "05.03.2024"
    static QString dateTimeText(const QString &iso);     // "2024-03-05 08:30:00" -> "05.03.2024 08:30:00"
    static QString numberText(double value);             // 1234.5 -> "1234,5"

private:
    QList<Sheet> m_sheets;
};
