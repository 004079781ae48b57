#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Writes workbooks of the Excel 97–2003 format (.xls, BIFF8 in a compound file) holding text
// cells only: every value a string of the workbook's shared-string table, in UTF-16, so any
// character of the register survives. Enough for the program's scrap list, and readable by
// Excel, LibreOffice and the usual reading libraries.
class BiffWriter final {
public:
    struct Sheet {
        QString name;              // at most 31 characters, none of [ ] : * ? / \ (checked)
        QList<QStringList> rows;   // from the first row; an empty text leaves its cell empty
    };

    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxText = 32767;

    // The bytes of the file; empty (with *error) when the sheets do not fit the format: more
    // rows or columns than it holds, a text longer than a cell takes, a bad or repeated sheet
    // name, no sheet at all.
    static QByteArray workbook(const QList<Sheet> &sheets, QString *error);

    // The workbook stream alone (the records), for tests of the record layer.
    static QByteArray workbookStream(const QList<Sheet> &sheets, QString *error);
    // Wraps a stream named "Workbook" into a compound file.
    static QByteArray compoundFile(const QByteArray &stream);
};
