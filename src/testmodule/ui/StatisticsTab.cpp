/*
 * Builds a tab page with a read-only statistics grid and its counting buttons on the left, and a
 * plain-text document with a heading, a minimum field length and four action buttons on the right.
 * The constructor only creates widgets. bind() connects them to a StatisticsController and then
 * calls refresh(), which copies the controller's grid model, memo text, heading and length back
 * into the widgets whenever the controller emits changed. The m_refreshing flag keeps refresh()'s
 * own memo update from being sent back to the controller. bindModule() sends the "Prüfmodul"
 * group's buttons to a ModuleStatistics, and the print button is left for the owner to connect.
 */
#include "testmodule/ui/StatisticsTab.h"

#include "instruments/StatisticsController.h"
#include "testmodule/ModuleStatistics.h"
#include "common/ui/GridKeys.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

StatisticsTab::StatisticsTab(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Noch im Versuchsstadium"), this));
    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Statistik"));
    m_grid->setObjectName(QStringLiteral("statisticsGrid"));
    // The grid is display only; rows are selected whole, so currentIndex().row() in bind() names
    // the row the user picked.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // The statistics grid is money green.
    m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: #C0DCC0; }"));
    // Stretch factor 1 gives the grid all the spare height of the left column.
    left->addWidget(m_grid, 1);
    auto *register_ = new QGroupBox(QStringLiteral("Messmittel - Datenbank"), this);
    auto *registerLayout = new QHBoxLayout(register_);
    m_countInstruments = new QPushButton(QStringLiteral("Anzahl der Messmittel"), register_);
    m_countInstruments->setObjectName(QStringLiteral("countInstrumentsButton"));
    m_countStates = new QPushButton(QStringLiteral("Prüfstatus"), register_);
    m_countStates->setObjectName(QStringLiteral("countStatesButton"));
    registerLayout->addWidget(m_countInstruments);
    registerLayout->addWidget(m_countStates);
    left->addWidget(register_);
    auto *module = new QGroupBox(QStringLiteral("Prüfmodul"), this);
    auto *moduleLayout = new QGridLayout(module);
    m_moduleKinds = new QPushButton(QStringLiteral("Kalibrierte Messmittel"), module);
    m_moduleKinds->setObjectName(QStringLiteral("moduleKindsButton"));
    m_moduleResults = new QPushButton(QStringLiteral("Messmittel Status"), module);
    m_moduleResults->setObjectName(QStringLiteral("moduleResultsButton"));
    // The button without caption below them counts the same.
    m_moduleResultsAgain = new QPushButton(module);
    m_moduleResultsAgain->setObjectName(QStringLiteral("moduleResultsAgainButton"));
    m_moduleResultsAgain->setAccessibleName(QStringLiteral("Messmittel Status erneut zählen"));
    m_moduleResultsAgain->setToolTip(QStringLiteral("Messmittel Status"));
    moduleLayout->addWidget(m_moduleKinds, 0, 0);
    moduleLayout->addWidget(m_moduleResults, 0, 1);
    // Row 1, spanning both columns, puts this button under the other two.
    moduleLayout->addWidget(m_moduleResultsAgain, 1, 0, 1, 2);
    left->addWidget(module);
    layout->addLayout(left, 1);

    auto *document = new QGroupBox(QStringLiteral("Einfaches Textdokument  "), this);
    auto *docLayout = new QVBoxLayout(document);
    auto *form = new QFormLayout;
    m_heading = new QLineEdit(document);
    m_heading->setAccessibleName(QStringLiteral("Überschrift"));
    m_heading->setObjectName(QStringLiteral("headingField"));
    m_heading->setToolTip(QStringLiteral("Druckdokument -  Überschrift"));
    m_length = new QLineEdit(document);
    m_length->setAccessibleName(QStringLiteral("Mindest Feldlänge"));
    m_length->setObjectName(QStringLiteral("lengthField"));
    m_length->setToolTip(QStringLiteral("Mindest Feldlänge"));
    // The pattern "[0-9]*" accepts digits only, but it also accepts an empty field, so
    // setMinimumLength can receive an empty string.
    m_length->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_length));
    m_length->setMaximumWidth(60);
    form->addRow(QStringLiteral("Überschrift >"), m_heading);
    form->addRow(QStringLiteral("Mindest Feldlänge"), m_length);
    docLayout->addLayout(form);
    m_memo = new QPlainTextEdit(document);
    m_memo->setAccessibleName(QStringLiteral("Textdokument"));
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setToolTip(QStringLiteral("Einfache Druckvorlage"));
    // No wrapping and a fixed-width font keep each memo line on one row with every character the
    // same width.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is missing, the style hint lets Qt pick another monospace font.
    mono.setStyleHint(QFont::Monospace);
    m_memo->setFont(mono);
    docLayout->addWidget(m_memo, 1);
    auto *buttons = new QHBoxLayout;
    m_insertRow = new QPushButton(QStringLiteral("Einfügen >"), document);
    m_insertRow->setObjectName(QStringLiteral("insertRowButton"));
    m_insertAll = new QPushButton(QStringLiteral("Alles >> >"), document);
    m_insertAll->setObjectName(QStringLiteral("insertAllButton"));
    m_clear = new QPushButton(QStringLiteral("Löschen >"), document);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_print = new QPushButton(QStringLiteral("Drucken >"), document);
    m_print->setObjectName(QStringLiteral("printMemoButton"));
    for (auto *b : {m_insertRow, m_insertAll, m_clear, m_print})
        buttons->addWidget(b);
    docLayout->addLayout(buttons);
    layout->addWidget(document, 1);
}

// The controller is stored because the lambdas and refresh() read m_controller. bind() must run
// before any of these widgets is used.
void StatisticsTab::bind(StatisticsController *controller)
{
    m_controller = controller;
    connect(m_countInstruments, &QPushButton::clicked, controller, &StatisticsController::countInstruments);
    connect(m_countStates, &QPushButton::clicked, controller, &StatisticsController::countStates);
    connect(m_insertRow, &QPushButton::clicked, this,
            [this] { m_controller->insertRow(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0); });
    connect(m_insertAll, &QPushButton::clicked, controller, &StatisticsController::insertAll);
    connect(m_clear, &QPushButton::clicked, controller, &StatisticsController::clearMemo);
    // textEdited fires only on user typing, not on setText, so refresh() writing these fields does
    // not call back into the controller.
    connect(m_heading, &QLineEdit::textEdited, controller, &StatisticsController::setHeading);
    connect(m_length, &QLineEdit::textEdited, controller, &StatisticsController::setMinimumLength);
    // textChanged also fires on setPlainText, so this guard is what stops refresh() from echoing
    // the controller's own text back to it.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_controller->setMemoText(m_memo->toPlainText());
    });
    connect(controller, &StatisticsController::changed, this, &StatisticsTab::refresh);
    // Fills the widgets once from the controller's current state.
    refresh();
}

void StatisticsTab::bindModule(ModuleStatistics *statistics)
{
    connect(m_moduleKinds, &QPushButton::clicked, statistics, &ModuleStatistics::countKinds);
    connect(m_moduleResults, &QPushButton::clicked, statistics, &ModuleStatistics::countResults);
    // Both the captioned and the uncaptioned button trigger the same countResults slot.
    connect(m_moduleResultsAgain, &QPushButton::clicked, statistics, &ModuleStatistics::countResults);
}

void StatisticsTab::refresh()
{
    // The flag stays true for the whole refresh so the memo's textChanged lambda ignores every
    // change made here.
    m_refreshing = true;
    QSqlQueryModel *model = m_controller->gridModel();
    // setModel is called only when the controller hands out a different model, so an unchanged
    // model keeps the view's selection.
    if (m_grid->model() != model)
        m_grid->setModel(model);
    // Each field is rewritten only when its text differs. setPlainText also resets the cursor and
    // the undo history, so an unchanged memo is left alone.
    if (m_memo->toPlainText() != m_controller->memoText())
        m_memo->setPlainText(m_controller->memoText());
    if (m_heading->text() != m_controller->heading())
        m_heading->setText(m_controller->heading());
    if (m_length->text() != m_controller->minimumLength())
        m_length->setText(m_controller->minimumLength());
    m_refreshing = false;
}
