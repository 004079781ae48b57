#pragma once

#include <QJsonObject>
#include <QString>

// Reads a spreadsheet file with Debian's Python readers (openpyxl for .xlsx, xlrd for .xls),
// independently of the program's own code, and returns what they saw as JSON.
namespace PythonReader {

// The workbook as read_xlsx.py prints it; empty (with *error) when the reader failed.
QJsonObject xlsx(const QString &path, QString *error);
// The workbook as read_xls.py prints it; empty (with *error) when the reader failed.
QJsonObject xls(const QString &path, QString *error);

} // namespace PythonReader
