#pragma once

#include "common/Prompter.h"
#include "exchange/WorkbookModel.h"
#include "exchange/XlsWorkbook.h"

#include <QObject>
#include <QStringList>

// "Exceltabelle laden", the table browser and "Excel schließen" of page "Info": an Excel 97–2003
// workbook shown read-only in the page's grid. The workbook is read whole into memory; choosing a
// sheet, its columns and an identifier prefix works on those cells alone, so nothing of the
// workbook or of the user's entries ever reaches a statement.
class WorkbookViewer final : public QObject {
    Q_OBJECT
public:
    explicit WorkbookViewer(Prompter &prompter, QObject *parent = nullptr);

    WorkbookModel *model() { return &m_model; }
    // True while the grid shows the workbook view in place of the Info list.
    bool showing() const { return m_showing; }
    // True while a workbook is open.
    bool isOpen() const { return m_open; }
    QString fileName() const { return m_file; }
    // The sheet list, the column list and the identifier filter are visible.
    bool browserVisible() const { return m_browser; }
    QStringList sheetNames() const { return m_book.sheetNames(); }
    // The column list's entries: "*" followed by the names of the columns shown after loading.
    QStringList columnChoices() const { return m_columnChoices; }
    // The text of the column list ("*" after a sheet was chosen with an empty list).
    QString columnText() const { return m_columnText; }
    void setColumnText(const QString &text) { m_columnText = text; }
    static QStringList filterChoices();

    static QString fileFilters();

    // "Exceltabelle laden": asks for the file and shows its first sheet whole. False when
    // cancelled or when the file cannot be read (then "Leider").
    bool load();
    // Loads a named file (the part of load() after the dialog).
    bool open(const QString &path);
    // Choosing a sheet: its rows whose Kennung begins with `filter`, with the columns of the
    // column list. False (with "Leider") when the sheet, Kennung or a named column is missing.
    bool chooseSheet(const QString &sheet, const QString &filter);
    // "Excel schließen".
    void close();

signals:
    // The view (shown, browser, sheet list, columns) changed.
    void changed();

private:
    bool fail(const QString &why);

    Prompter &m_prompter;
    XlsWorkbook m_book;
    WorkbookModel m_model;
    QString m_file;
    QString m_columnText;
    QStringList m_columnChoices{QStringLiteral("*")};
    bool m_showing = false;
    bool m_open = false;
    bool m_browser = false;
};
