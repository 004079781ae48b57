#pragma once

#include <QWidget>

class QAbstractItemModel;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTableView;
class ScrapListFile;
class WorkbookViewer;

// The spreadsheet controls of page "Info": "Exceltabelle laden", "Excel schließen", the table
// browser (sheet list, column list, identifier filter) and "Schrott> Excelexport" (placed in
// the page's box "Verschrottet "). While a workbook is open the page's grid shows it in place of the
// Info list.
class WorkbookPanel final : public QWidget {
    Q_OBJECT
public:
    WorkbookPanel(WorkbookViewer &viewer, ScrapListFile &scrapList, QTableView *grid, QWidget *parent = nullptr);

    QPushButton *loadButton() const { return m_load; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *scrapExportButton() const { return m_scrapExport; }
    QComboBox *sheetList() const { return m_sheets; }
    QComboBox *columnList() const { return m_columns; }
    QComboBox *filterList() const { return m_filter; }

private:
    void refresh();
    void fitGrid();

    WorkbookViewer &m_viewer;
    ScrapListFile &m_scrapList;
    QTableView *m_grid;
    QAbstractItemModel *m_listModel = nullptr; // the Info list the grid shows otherwise
    QPushButton *m_load;
    QPushButton *m_close;
    QPushButton *m_scrapExport;
    QComboBox *m_sheets;
    QComboBox *m_columns;
    QComboBox *m_filter;
};
