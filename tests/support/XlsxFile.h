#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads an .xlsx workbook for tests, independently of the library that wrote it: the zip
// container by hand (stored and deflated entries, through zlib), the parts by their XML.
class XlsxFile final {
public:
    struct Cell {
        bool present = false;
        QString type;   // the cell's t attribute: "s", "inlineStr", "str", "" (number), "b"
        QString text;   // the shown value (shared strings resolved)
        int style = 0;  // index into the cell formats
    };
    struct Style {
        QString fill;       // solid fill colour as RRGGBB, empty without a fill
        QString fontColour; // RRGGBB, empty for the default
        double fontSize = 0;
        QString align;      // horizontal alignment, empty for the default
        int numberFormat = 0;
    };
    struct Sheet {
        QString name;
        QHash<QString, Cell> cells; // by reference, "A1"
        QMap<int, double> widths;   // column (from 0) -> width
        QMap<int, int> columnStyles;
        QString oddHeader;
        int lastRow = 0;            // 1-based, 0 when empty
    };

    bool load(const QString &path, QString *error = nullptr);

    QStringList sheetNames() const;
    int activeSheet() const { return m_active; }
    const Sheet &sheet(int index) const { return m_sheets.at(index); }
    Cell cell(int sheet, const QString &ref) const { return m_sheets.at(sheet).cells.value(ref); }
    Style style(int index) const { return index >= 0 && index < m_styles.size() ? m_styles.at(index) : Style(); }
    Style cellStyle(int sheet, const QString &ref) const { return style(cell(sheet, ref).style); }
    // The texts of a row (1-based) over `columns` columns.
    QStringList row(int sheet, int row, int columns) const;
    QString title() const { return m_title; }
    QByteArray entry(const QString &name) const { return m_entries.value(name); }

    static QString reference(int row, int column); // (1-based row, 0-based column) -> "A1"

private:
    bool unzip(const QByteArray &bytes, QString *error);
    bool parse(QString *error);

    QHash<QString, QByteArray> m_entries;
    QList<Sheet> m_sheets;
    QList<Style> m_styles;
    int m_active = 0;
    QString m_title;
};
