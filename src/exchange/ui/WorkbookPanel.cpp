/*
 * Builds the Info page's workbook controls and keeps them in step with WorkbookViewer. The buttons
 * and the sheet choice call into the viewer, and each changed signal runs refresh, which swaps the
 * grid's model and refills the lists. The grid is owned elsewhere; the panel only switches it
 * between the Info list's model and the viewer's model, remembering the former while the workbook
 * is shown. The scrap-export button is created here but placed by the main window.
 */
#include "exchange/ui/WorkbookPanel.h"

#include "exchange/ScrapListFile.h"
#include "exchange/WorkbookViewer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

WorkbookPanel::WorkbookPanel(WorkbookViewer &viewer, ScrapListFile &scrapList, QTableView *grid, QWidget *parent)
    : QWidget(parent), m_viewer(viewer), m_scrapList(scrapList), m_grid(grid)
{
    setObjectName(QStringLiteral("workbookPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_load = new QPushButton(QStringLiteral("Exceltabelle laden"), this);
    m_load->setObjectName(QStringLiteral("loadWorkbookButton"));
    m_close = new QPushButton(QStringLiteral("Excel schließen"), this);
    m_close->setObjectName(QStringLiteral("closeWorkbookButton"));

    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("sheetList"));
    m_sheets->setToolTip(QStringLiteral("Tabellenname"));
    m_sheets->setAccessibleName(QStringLiteral("Tabellenname"));
    m_columns = new QComboBox(this);
    m_columns->setObjectName(QStringLiteral("columnList"));
    m_columns->setEditable(true);
    // Typed text never becomes a new item, so the list stays equal to the viewer's choices and
    // refresh does not rebuild it on every change.
    m_columns->setInsertPolicy(QComboBox::NoInsert);
    m_columns->setToolTip(QStringLiteral("Feldnamen  mit Komma trennen     Kennung , Datum"));
    m_columns->setAccessibleName(QStringLiteral("Feldnamen"));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filterList"));
    m_filter->setEditable(true);
    // The prefix is typed freely or picked from the fixed choices; the first choice is empty and
    // means no filter.
    m_filter->setInsertPolicy(QComboBox::NoInsert);
    m_filter->setToolTip(QStringLiteral("Feldfilter"));
    m_filter->setAccessibleName(QStringLiteral("Feldfilter"));
    m_filter->addItems(WorkbookViewer::filterChoices());
    for (QComboBox *box : {m_sheets, m_columns, m_filter})
        box->setMinimumWidth(150);

    // The button sits in the page's box "Verschrottet " beside "Schrottliste drucken"; the
    // main window puts it there.
    m_scrapExport = new QPushButton(QStringLiteral("Schrott> Excelexport"), this);
    m_scrapExport->setObjectName(QStringLiteral("scrapExportButton"));
    m_scrapExport->setToolTip(QStringLiteral("Schrottliste als Exeltabelle exportieren"));

    layout->addWidget(m_load);
    layout->addWidget(m_close);
    layout->addWidget(m_sheets);
    layout->addWidget(m_columns);
    layout->addWidget(m_filter);
    layout->addStretch();

    connect(m_load, &QPushButton::clicked, this, [this] {
        m_viewer.load();
        // fitGrid resizes only while the workbook view is shown.
        fitGrid();
    });
    // The grid switches back through changed and refresh.
    connect(m_close, &QPushButton::clicked, this, [this] { m_viewer.close(); });
    connect(m_scrapExport, &QPushButton::clicked, this, [this] { m_scrapList.run(); });
    // Choosing a sheet (also the same one again) shows it with the columns and the filter given.
    connect(m_sheets, &QComboBox::activated, this, [this](int index) {
        // chooseSheet reads the column text, so it must be handed over first. A blank text comes
        // back as "*" and refresh writes it into the box.
        m_viewer.setColumnText(m_columns->currentText());
        m_viewer.chooseSheet(m_sheets->itemText(index), m_filter->currentText());
        fitGrid();
    });
    connect(&m_viewer, &WorkbookViewer::changed, this, &WorkbookPanel::refresh);
    refresh();
}

void WorkbookPanel::fitGrid()
{
    if (m_viewer.showing())
        m_grid->resizeColumnsToContents();
}

void WorkbookPanel::refresh()
{
    // The grid: the workbook view while one is shown, the Info list otherwise.
    if (m_viewer.showing() && m_grid->model() != m_viewer.model()) {
        m_listModel = m_grid->model();
        m_grid->setModel(m_viewer.model());
    } else if (!m_viewer.showing() && m_grid->model() == m_viewer.model() && m_listModel) {
        m_grid->setModel(m_listModel);
        m_grid->resizeColumnsToContents();
    }
    const QStringList sheets = m_viewer.sheetNames();
    QStringList shownSheets;
    for (int i = 0; i < m_sheets->count(); ++i)
        shownSheets << m_sheets->itemText(i);
    // The sheet list is rebuilt only when it differs, so the user's current choice survives. After
    // a rebuild, the previous choice is restored if that name still exists.
    if (shownSheets != sheets) {
        const QString current = m_sheets->currentText();
        m_sheets->clear();
        m_sheets->addItems(sheets);
        if (sheets.contains(current))
            m_sheets->setCurrentText(current);
    }
    QStringList choices;
    for (int i = 0; i < m_columns->count(); ++i)
        choices << m_columns->itemText(i);
    // Rebuilding also wipes the edit text, which the next step restores from the viewer.
    if (choices != m_viewer.columnChoices()) {
        m_columns->clear();
        m_columns->addItems(m_viewer.columnChoices());
    }
    // Keeps the box equal to the viewer's text, for example "*" after a sheet was chosen with a
    // blank list.
    if (m_columns->currentText() != m_viewer.columnText())
        m_columns->setEditText(m_viewer.columnText());
    // The sheet list, the column list and the filter show and hide together, following the
    // viewer's browser flag.
    m_sheets->setVisible(m_viewer.browserVisible());
    m_columns->setVisible(m_viewer.browserVisible());
    m_filter->setVisible(m_viewer.browserVisible());
}
