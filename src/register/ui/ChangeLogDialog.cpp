/*
 * Builds the change log window and keeps it in step with a ChangeLogController. The filter fields,
 * the grid's sort header and the paging and verify buttons call into the controller. The
 * controller's changed signal brings refresh, which redraws the current page and the button states
 * from the controller's browser. arrange decides what the view offers (one instrument or the whole
 * register, and what the login may do); it runs once at construction and again after a switch to
 * the whole log. m_filling marks the stretches where the dialog sets its own widgets, so the
 * signals those settings fire are not taken as user input.
 */
#include "register/ui/ChangeLogDialog.h"

#include "register/ChangeLogController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every button gets an object name, as the dialog's other widgets do, so each one can be looked up
// by name.
QPushButton *namedButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The "&" in a caption makes its letter a shortcut that moves focus to the buddy field.
QLabel *buddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ChangeLogDialog::ChangeLogDialog(ChangeLogController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("changeLogDialog"));
    setWindowTitle(QStringLiteral("Änderungsprotokoll"));
    // The check reads one snapshot of the register on the window's connection: nothing in the
    // window behind may write meanwhile, so the main window waits while this one is open.
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("changeLogTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    // The filters: Enter in a text field or any change of the others applies them.
    auto *filters = new QHBoxLayout;
    m_identifier = new QLineEdit(this);
    m_identifier->setObjectName(QStringLiteral("changeLogIdentifier"));
    m_identifier->setAccessibleName(QStringLiteral("Kennung beginnt mit"));
    m_identifier->setToolTip(QStringLiteral("Kennung oder Anfang der Kennung, Enter sucht"));
    m_identifier->setClearButtonEnabled(true);
    m_identifierLabel = buddyLabel(QStringLiteral("&Kennung"), m_identifier, this);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("changeLogUser"));
    m_user->setAccessibleName(QStringLiteral("Benutzer beginnt mit"));
    m_user->setToolTip(QStringLiteral("Benutzer oder Anfang des Namens, Enter sucht"));
    m_user->setClearButtonEnabled(true);
    m_table = new QComboBox(this);
    m_table->setObjectName(QStringLiteral("changeLogTable"));
    m_table->setAccessibleName(QStringLiteral("Tabelle"));
    m_table->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_tableLabel = buddyLabel(QStringLiteral("&Tabelle"), m_table, this);
    m_span = new QCheckBox(QStringLiteral("&Zeitraum"), this);
    m_span->setObjectName(QStringLiteral("changeLogSpan"));
    // The span defaults to the last month up to today. The dates filter nothing until the span box
    // is checked.
    m_from = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_from->setObjectName(QStringLiteral("changeLogFrom"));
    m_from->setAccessibleName(QStringLiteral("Zeitraum von"));
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_to = new QDateEdit(QDate::currentDate(), this);
    m_to->setObjectName(QStringLiteral("changeLogTo"));
    m_to->setAccessibleName(QStringLiteral("Zeitraum bis"));
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    filters->addWidget(m_identifierLabel);
    filters->addWidget(m_identifier, 1);
    filters->addWidget(buddyLabel(QStringLiteral("&Benutzer"), m_user, this));
    filters->addWidget(m_user, 1);
    filters->addWidget(m_tableLabel);
    filters->addWidget(m_table);
    filters->addWidget(m_span);
    filters->addWidget(m_from);
    filters->addWidget(buddyLabel(QStringLiteral("bis"), m_to, this));
    filters->addWidget(m_to);
    layout->addLayout(filters);

    // The column count is fixed by the browser. The row count is set anew on each refresh.
    m_grid = new QTableWidget(0, ChangeLogBrowser::ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("changeLogGrid"));
    m_grid->setAccessibleName(QStringLiteral("Einträge des Änderungsprotokolls"));
    m_grid->setHorizontalHeaderLabels(ChangeLogBrowser::headers());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setVisible(false);
    // Rows are a few pixels taller than the text, so the height follows the font instead of a
    // fixed pixel value.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    QHeaderView *head = m_grid->horizontalHeader();
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    // This is only the starting indicator; refresh overwrites it with the browser's own column and
    // order.
    head->setSortIndicator(ChangeLogBrowser::Number, Qt::DescendingOrder);
    head->setStretchLastSection(true);
    head->setToolTip(QStringLiteral("Ein Klick auf eine Spalte sortiert nach ihr, ein zweiter umgekehrt"));
    layout->addWidget(m_grid, 1);

    auto *paging = new QHBoxLayout;
    m_first = namedButton(QStringLiteral("|<"), QStringLiteral("changeLogFirst"), this);
    m_first->setAccessibleName(QStringLiteral("Erste Seite"));
    m_first->setToolTip(m_first->accessibleName());
    m_previous = namedButton(QStringLiteral("< Zu&rück"), QStringLiteral("changeLogPrevious"), this);
    m_previous->setAccessibleName(QStringLiteral("Vorige Seite"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("changeLogPage"));
    m_next = namedButton(QStringLiteral("&Weiter >"), QStringLiteral("changeLogNext"), this);
    m_next->setAccessibleName(QStringLiteral("Nächste Seite"));
    m_last = namedButton(QStringLiteral(">|"), QStringLiteral("changeLogLast"), this);
    m_last->setAccessibleName(QStringLiteral("Letzte Seite"));
    m_last->setToolTip(m_last->accessibleName());
    paging->addWidget(m_first);
    paging->addWidget(m_previous);
    paging->addWidget(m_pageLabel);
    paging->addWidget(m_next);
    paging->addWidget(m_last);
    paging->addStretch(1);
    layout->addLayout(paging);

    auto *buttons = new QHBoxLayout;
    m_wholeLog = namedButton(QStringLiteral("&Ganzes Protokoll"), QStringLiteral("changeLogWhole"), this);
    m_wholeLog->setToolTip(QStringLiteral("Alle Einträge, nicht nur die des gewählten Messmittels"));
    m_verify = namedButton(QStringLiteral("Protokoll &prüfen"), QStringLiteral("changeLogVerify"), this);
    m_verify->setToolTip(QStringLiteral("Prüft die Kette der Einträge und die Werte der Messmittel gegen ihre letzten Einträge"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("changeLogProgress"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt der Prüfung"));
    // A range of 0 to 1000 lets showProgress report in tenths of a percent rather than whole
    // percents.
    m_progress->setRange(0, 1000);
    m_progress->setVisible(false);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("changeLogResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_print = namedButton(QStringLiteral("&Drucken"), QStringLiteral("changeLogPrint"), this);
    m_close = namedButton(QStringLiteral("&Schließen"), QStringLiteral("changeLogClose"), this);
    buttons->addWidget(m_wholeLog);
    buttons->addWidget(m_verify);
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_result, 2);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_identifier, &QLineEdit::returnPressed, this, &ChangeLogDialog::applyFilter);
    connect(m_user, &QLineEdit::returnPressed, this, &ChangeLogDialog::applyFilter);
    // The clear button of a field shows everything again at once.
    for (QLineEdit *field : {m_identifier, m_user})
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (text.isEmpty())
                applyFilter();
        });
    // Clearing and refilling the box in arrange also fires this signal; applyFilter ignores it
    // then because m_filling is set.
    connect(m_table, &QComboBox::currentIndexChanged, this, &ChangeLogDialog::applyFilter);
    connect(m_span, &QCheckBox::toggled, this, &ChangeLogDialog::applyFilter);
    // A date change matters only while the span is in use. Checking or clearing the span box
    // applies the filter through its own connection.
    connect(m_from, &QDateEdit::dateChanged, this, [this] {
        if (m_span->isChecked())
            applyFilter();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this] {
        if (m_span->isChecked())
            applyFilter();
    });
    // refresh sets the indicator itself with m_filling raised. Without this guard, the browser's
    // own order would be sent back to the controller as if the user had clicked.
    connect(head, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        if (!m_filling)
            m_controller.setOrder(ChangeLogBrowser::Column(column), order);
    });
    connect(m_first, &QPushButton::clicked, this, [this] { m_controller.goToPage(0); });
    // Pages count from 0. refresh disables the buttons that would step before the first or past
    // the last page.
    connect(m_previous, &QPushButton::clicked, this, [this] { m_controller.goToPage(m_controller.browser().page() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_controller.goToPage(m_controller.browser().page() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { m_controller.goToPage(m_controller.browser().pageCount() - 1); });
    // arrange runs only when showAll reports a switch, since the title and the filters that are
    // shown change with it.
    connect(m_wholeLog, &QPushButton::clicked, this, [this] {
        if (m_controller.showAll())
            arrange();
    });
    connect(m_verify, &QPushButton::clicked, this, &ChangeLogDialog::verify);
    connect(m_print, &QPushButton::clicked, this, &ChangeLogDialog::printRequested);
    connect(m_close, &QPushButton::clicked, this, &ChangeLogDialog::reject);
    // Every controller change, whether filter, order or page, comes back through this one signal.
    connect(&m_controller, &ChangeLogController::changed, this, &ChangeLogDialog::refresh);
    connect(&m_controller, &ChangeLogController::verifyProgress, this, &ChangeLogDialog::showProgress);
    connect(&m_controller, &ChangeLogController::verifyStarted, this, [this] { setVerifying(true); });
    connect(&m_controller, &ChangeLogController::verifyFinished, this, [this] { setVerifying(false); });
    // arrange runs after all connections exist, so filling the table box and the first refresh
    // take the normal paths.
    arrange();
}

void ChangeLogDialog::arrange()
{
    // The instrument view and the right to browse everything are read afresh on each call, because
    // showAll can change the first.
    const bool instrument = m_controller.showsInstrument();
    const bool all = m_controller.mayBrowseAll();
    m_title->setText(instrument ? QStringLiteral("Änderungen von %1").arg(m_controller.instrumentIdentifier())
                                : QStringLiteral("Änderungsprotokoll des Verzeichnisses"));
    // An instrument's view shows that instrument's rows only: an identifier or table filter
    // would narrow nothing.
    m_identifierLabel->setVisible(!instrument);
    m_identifier->setVisible(!instrument);
    m_tableLabel->setVisible(!instrument);
    m_table->setVisible(!instrument);
    // The whole-log button is only offered from an instrument's view, and only to a login that may
    // browse all entries.
    m_wholeLog->setVisible(instrument && all);
    m_verify->setVisible(all);
    if (!instrument) {
        m_filling = true;
        // The chosen table survives a refill. If it is no longer listed, findText gives -1, and
        // max turns that into 0, which is "alle".
        const QString chosen = m_table->currentText();
        m_table->clear();
        m_table->addItem(QStringLiteral("alle"));
        m_table->addItems(m_controller.tables());
        m_table->setCurrentIndex(std::max(0, m_table->findText(chosen)));
        m_filling = false;
    }
    refresh();
}

void ChangeLogDialog::applyFilter()
{
    // Skips the change signals fired while arrange refills the table box.
    if (m_filling)
        return;
    ChangeLogBrowser::Filter filter;
    filter.identifier = m_identifier->text().trimmed();
    filter.user = m_user->text().trimmed();
    // Index 0 is "alle", which is passed as an empty table name rather than as a table called
    // "alle".
    filter.table = m_table->currentIndex() > 0 ? m_table->currentText() : QString();
    // With the span unchecked, from and to keep the Filter's own defaults, so the dates in the
    // fields are ignored.
    if (m_span->isChecked()) {
        filter.from = m_from->date();
        filter.to = m_to->date();
    }
    m_controller.setFilter(filter);
}

void ChangeLogDialog::refresh()
{
    const ChangeLogBrowser &browser = m_controller.browser();
    // Guards the sort indicator set below, whose signal must not reach setOrder.
    m_filling = true;
    m_grid->horizontalHeader()->setSortIndicator(browser.orderColumn(), browser.order());
    const auto &entries = browser.entries();
    m_grid->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row)
        for (int c = 0; c < ChangeLogBrowser::ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(entries.at(row).text(ChangeLogBrowser::Column(c)));
            // These columns can hold long text that the width cap below cuts off, so their full
            // text goes into the tool tip.
            if (c == ChangeLogBrowser::Old || c == ChangeLogBrowser::New || c == ChangeLogBrowser::Reason)
                item->setToolTip(item->text());
            if (c == ChangeLogBrowser::Number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, c, item);
        }
    m_grid->resizeColumnsToContents();
    // Long values stay readable in their tool tip; the grid keeps its width.
    for (int c = 0; c < ChangeLogBrowser::ColumnCount; ++c)
        m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c), 220));
    m_filling = false;
    m_pageLabel->setText(m_controller.pageText());
    const int page = browser.page();
    const bool busy = m_controller.verifying();
    // For example, on page 2 of 3 (counting from 0), the condition page + 1 < pageCount is 3 < 3,
    // which is false, so Next and Last are disabled. During a check, all paging and printing stays
    // off.
    m_first->setEnabled(!busy && page > 0);
    m_previous->setEnabled(!busy && page > 0);
    m_next->setEnabled(!busy && page + 1 < browser.pageCount());
    m_last->setEnabled(!busy && page + 1 < browser.pageCount());
    m_print->setEnabled(!busy && browser.total() > 0);
    // The text of the last check is shown again on every refresh, so it stays visible across
    // paging and filtering.
    m_result->setText(m_controller.lastVerification());
}

void ChangeLogDialog::verify()
{
    // One button both starts and cancels the check; setVerifying switches its caption between the
    // two.
    if (m_controller.verifying())
        m_controller.cancelVerify();
    else
        m_controller.verify();
}

void ChangeLogDialog::setVerifying(bool running)
{
    // While the check runs the window stays live for its progress and "Abbrechen"; the filters
    // and pages wait.
    for (QWidget *w : std::initializer_list<QWidget *>{m_identifier, m_user, m_table, m_span, m_from, m_to, m_grid,
                                                        m_wholeLog, m_close})
        w->setEnabled(!running);
    m_verify->setText(running ? QStringLiteral("&Abbrechen") : QStringLiteral("Protokoll &prüfen"));
    // The bar starts from zero on each run and is hidden once the run ends.
    m_progress->setValue(0);
    m_progress->setVisible(running);
    if (running)
        m_result->setText(QStringLiteral("Das Protokoll wird geprüft …"));
    // refresh evaluates the paging and print buttons against verifying(). When the run ends, it
    // also replaces the "wird geprüft" text with the controller's result.
    refresh();
}

void ChangeLogDialog::showProgress(qint64 done, qint64 total)
{
    // The arithmetic stays in 64 bits before the int cast. For example, 3 of 8 gives 3 * 1000 / 8
    // = 375, which is 37.5 %. A total of 0 shows an empty bar instead of dividing by zero.
    m_progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
    // Lets the bar repaint, and lets a click on "Abbrechen" through, between two progress reports.
    QCoreApplication::processEvents();
}

void ChangeLogDialog::reject()
{
    // Closing during the check stops it first.
    if (m_controller.verifying()) {
        // Escape or the window's close box during a check only cancels it; the dialog stays open
        // until it is closed again.
        m_controller.cancelVerify();
        return;
    }
    QDialog::reject();
}
