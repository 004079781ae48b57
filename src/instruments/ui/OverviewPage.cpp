/*
 * Builds the instrument overview page: a search bar, a grid showing the controller's model, three
 * detail groups each with a lock lamp, a picture panel and a bottom bar of actions. The
 * constructor creates widgets only; bind() attaches an OverviewController and a RangeList,
 * connecting widget signals to controller setters and the controller's changed signal to
 * refresh(). refresh() reads everything back from the controller while m_refreshing is set, so row
 * changes and text updates it causes are not sent back. bindScrapping() adds the scrapping panel
 * and buttons. The slots that reach the controller directly return early while it is null.
 */
#include "instruments/ui/OverviewPage.h"

#include "common/ui/HelpButton.h"
#include "common/ui/ListItems.h"
#include "common/PictureImage.h"
#include "common/ui/LookupCombo.h"
#include "common/ui/PictureView.h"
#include "common/ui/StatusLamp.h"
#include "instruments/DueDateRule.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "instruments/ScrapController.h"
#include "masterdata/ui/RangeFilterMenu.h"
#include "instruments/ui/ScrapPanel.h"
#include "common/ui/GridKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QShortcut>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Draws the 40×36 warning triangle used by m_warning: apex at (20,2), base from (2,34) to (38,34),
// with a bold centred "!".
QPixmap warningSign()
{
    QPixmap pixmap(40, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(20, 2);
    triangle.lineTo(38, 34);
    triangle.lineTo(2, 34);
    triangle.closeSubpath();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xFF, 0xD0, 0x00));
    p.drawPath(triangle);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.drawText(QRect(0, 8, 40, 26), Qt::AlignCenter, QStringLiteral("!"));
    return pixmap;
}

// The caller adds object names and widths; the field is for display only.
QLineEdit *readOnlyField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAccessibleName(name);
    return edit;
}

// Keeps the controller's order, so the look-up lists show entries in the order the controller
// returns them.
QVector<QPair<int, QString>> pairs(const QVector<OverviewController::Item> &items)
{
    QVector<QPair<int, QString>> list;
    list.reserve(items.size());
    for (const auto &i : items)
        list.append({i.id, i.text});
    return list;
}

} // namespace

OverviewPage::OverviewPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);

    // Search.
    auto *searchBar = new QHBoxLayout;
    m_search = new QComboBox(this);
    m_search->setEditable(true);
    // Enter searches through the page (enterSearch), not by adding the text to the list.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setAccessibleName(QStringLiteral("Suche"));
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setMinimumWidth(160);
    // The filter on the combo itself refills its list from the controller each time it gains focus
    // (see eventFilter).
    m_search->installEventFilter(this);
    m_find = new QPushButton(QStringLiteral("Find"), this);
    m_find->setObjectName(QStringLiteral("findButton"));
    m_sorted = new QCheckBox(QStringLiteral("Sortiert"), this);
    m_sorted->setObjectName(QStringLiteral("sortedBox"));
    m_sorted->setChecked(true);
    m_byName = new QCheckBox(QStringLiteral("Name"), this);
    m_byName->setObjectName(QStringLiteral("byNameBox"));
    m_byName->setToolTip(QStringLiteral("Name = Messmittelname  ohne = Werkzeugkennung   "));
    m_count = new QLabel(QStringLiteral("Anzahl  "), this);
    searchBar->addWidget(m_search);
    searchBar->addWidget(m_find);
    searchBar->addWidget(m_sorted);
    searchBar->addWidget(m_byName);
    searchBar->addWidget(m_count);
    searchBar->addStretch();
    m_labelButton = new QPushButton(QStringLiteral("Etikett drucken"), this);
    m_labelButton->setObjectName(QStringLiteral("labelButton"));
    m_labelButton->setToolTip(QStringLiteral("Etikett mit QR-Code für das gewählte Messmittel drucken"));
    searchBar->addWidget(m_labelButton);
    m_historyButton = new QPushButton(QStringLiteral("Verlauf"), this);
    m_historyButton->setObjectName(QStringLiteral("historyButton"));
    m_historyButton->setToolTip(QStringLiteral("Kalibrierungen, Driftdiagramm und Intervallempfehlung des gewählten Messmittels"));
    searchBar->addWidget(m_historyButton);
    m_changeLogButton = new QPushButton(QStringLiteral("Änderungen"), this);
    m_changeLogButton->setObjectName(QStringLiteral("changeLogButton"));
    m_changeLogButton->setToolTip(QStringLiteral("Wer hat was wann am gewählten Messmittel geändert (Änderungsprotokoll)"));
    searchBar->addWidget(m_changeLogButton);
    layout->addLayout(searchBar);
    auto *searchKey = new QShortcut(searchShortcut(), this);
    // The shortcut only fires while focus is inside this page, so other pages can use the same
    // key.
    searchKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(searchKey, &QShortcut::activated, this, &OverviewPage::focusSearch);
    m_search->setToolTip(QStringLiteral("Kennung oder Anfang der Kennung, Enter sucht; Strg+F springt hierher (Scanner)"));

    auto *middle = new QHBoxLayout;
    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Übersicht"));
    m_grid->setObjectName(QStringLiteral("overviewGrid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    // Right-clicking the grid opens a small menu with a disabled "Tabelle" caption and the
    // checkable write-protect switch.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *tableMenu = new QMenu(m_grid);
    tableMenu->addAction(QStringLiteral("Tabelle"))->setEnabled(false);
    tableMenu->addSeparator();
    m_writeProtect = tableMenu->addAction(QStringLiteral("Schreibschutz"));
    m_writeProtect->setObjectName(QStringLiteral("writeProtectAction"));
    m_writeProtect->setCheckable(true);
    // Starts checked; the controller only hears about it when the user toggles it after bind().
    m_writeProtect->setChecked(true);
    connect(m_grid, &QWidget::customContextMenuRequested, tableMenu,
            [this, tableMenu](const QPoint &pos) { tableMenu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    // Stretch 3 against the details panel's 2 gives the grid the larger share of spare width.
    middle->addWidget(m_grid, 3);

    // The three detail groups: a side panel that keeps its width while the grid takes the room.
    auto *detailsPanel = new QWidget(this);
    detailsPanel->setObjectName(QStringLiteral("detailsPanel"));
    detailsPanel->setMaximumWidth(430);
    auto *details = new QVBoxLayout(detailsPanel);
    details->setContentsMargins(0, 0, 0, 0);
    const QStringList titles{QStringLiteral("Kennung / Anwender /Rep. Adresse"), QStringLiteral("Gerät / Lagerort"),
                             QStringLiteral("Kalibrier - Messgrößen")};
    std::array<QFormLayout *, 3> forms{};
    // Index i is cast to OverviewController::Group in eventFilter and refresh, so the order of the
    // titles must follow that enum.
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        m_lamps[size_t(i)] = new StatusLamp(QStringLiteral("Schreibschutz %1").arg(titles[i]), this);
        m_lamps[size_t(i)]->setState(Lamp::Off);
        m_lamps[size_t(i)]->setToolTip(QStringLiteral("Klick auf Knopf  für ED Modus  (Schreibschutz entfernen)"));
        // Clicks and Space on a lamp are caught in eventFilter to toggle the lock of its group.
        m_lamps[size_t(i)]->installEventFilter(this);
        // Strong focus lets the lamp be reached with Tab and toggled with Space.
        m_lamps[size_t(i)]->setFocusPolicy(Qt::StrongFocus);
        m_groups[size_t(i)] = new QGroupBox(titles[i], this);
        // Each group starts disabled; refresh enables it only while the controller reports it
        // unlocked.
        m_groups[size_t(i)]->setEnabled(false);
        forms[size_t(i)] = new QFormLayout(m_groups[size_t(i)]);
        forms[size_t(i)]->setVerticalSpacing(2);
        row->addWidget(m_lamps[size_t(i)], 0, Qt::AlignTop);
        row->addWidget(m_groups[size_t(i)], 1);
        details->addLayout(row);
    }
    QGroupBox *g0 = m_groups[0];
    m_identifier = new QLineEdit(g0);
    m_identifier->setAccessibleName(QStringLiteral("Kennung"));
    m_identifier->setObjectName(QStringLiteral("identifierField"));
    m_identifier->setMaxLength(20);
    // A mouse press on the field calls the controller's identifierClicked through eventFilter.
    m_identifier->installEventFilter(this);
    m_holderFirst = new LookupCombo(QStringLiteral("Name 1"), g0);
    // Both name combos show the same holder id and both report choices to setHolder, so either
    // name picks the holder.
    m_holderSecond = new LookupCombo(QStringLiteral("Name 2"), g0);
    m_holderSecond->setObjectName(QStringLiteral("holderSecondField"));
    m_staffNumber = new QLabel(g0);
    m_remark = new QLineEdit(g0);
    m_remark->setAccessibleName(QStringLiteral("Bemerkung"));
    m_remark->setObjectName(QStringLiteral("overviewRemarkField"));
    m_remark->setMaxLength(200);
    m_address = new LookupCombo(QStringLiteral("Rep. Adr."), g0);
    m_address->setToolTip(QStringLiteral("Die vollständige Adresse finden Sie  > Datenspeicher > Adressen"));
    forms[0]->addRow(QStringLiteral("Kennung"), m_identifier);
    forms[0]->addRow(QStringLiteral("Name 1"), m_holderFirst);
    forms[0]->addRow(QStringLiteral("Name 2"), m_holderSecond);
    forms[0]->addRow(QStringLiteral("Personalnr."), m_staffNumber);
    // The remark is long: it takes the group's whole width under its caption.
    forms[0]->addRow(new QLabel(QStringLiteral("Bemerkung"), g0));
    forms[0]->addRow(m_remark);
    forms[0]->addRow(QStringLiteral("Rep. Adr."), m_address);

    QGroupBox *g1 = m_groups[1];
    m_kind = new LookupCombo(QStringLiteral("Werkzeugname"), g1);
    m_kind->setToolTip(QStringLiteral("Achtung !  wälen Sie ein Werkzeug passend zur Kennung"));
    m_kindCode = readOnlyField(QStringLiteral("Typ"), g1);
    m_place = new LookupCombo(QStringLiteral("Lagerort"), g1);
    m_place->setToolTip(QStringLiteral("Lagerort ändern"));
    m_compartment = new LookupCombo(QStringLiteral("Lagerfach"), g1);
    m_compartment->setToolTip(QStringLiteral("Zuerst Lagerort  wählen"));
    m_state = new LookupCombo(QStringLiteral("Zustand"), g1);
    forms[1]->addRow(QStringLiteral("Werkzeug"), m_kind);
    forms[1]->addRow(QStringLiteral("Typ"), m_kindCode);
    forms[1]->addRow(QStringLiteral("Lagerort"), m_place);
    forms[1]->addRow(QStringLiteral("Lagerfach"), m_compartment);
    forms[1]->addRow(QStringLiteral("Zustand"), m_state);

    QGroupBox *g2 = m_groups[2];
    m_range = new QComboBox(g2);
    m_range->setAccessibleName(QStringLiteral("Messbereich"));
    auto *values = new QWidget(g2);
    auto *valuesGrid = new QGridLayout(values);
    valuesGrid->setContentsMargins(0, 0, 0, 0);
    valuesGrid->setSpacing(2);
    // Ten value fields in two rows of five: i/5 is the row, i%5 the column, so the seventh value
    // (i=6) lands at row 1, column 1.
    for (int i = 0; i < 10; ++i) {
        m_values[size_t(i)] = readOnlyField(QStringLiteral("Prüfwert %1").arg(i + 1), values);
        m_values[size_t(i)]->setMaximumWidth(60);
        valuesGrid->addWidget(m_values[size_t(i)], i / 5, i % 5);
    }
    m_tolerance = readOnlyField(QStringLiteral("Zulässige Abweichung"), g2);
    m_firstInspection = readOnlyField(QStringLiteral("Erste Prüf."), g2);
    m_lastInspection = readOnlyField(QStringLiteral("Geprüft am"), g2);
    auto *intervalRow = new QHBoxLayout;
    m_interval = new QComboBox(g2);
    m_interval->setAccessibleName(QStringLiteral("Prüfintervall"));
    m_interval->setObjectName(QStringLiteral("overviewIntervalField"));
    // Each item carries its month count as data; refresh and the activated handler work through
    // that data, not the text.
    for (int months : OverviewController::intervalChoices())
        m_interval->addItem(QString::number(months), months);
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(new QLabel(QStringLiteral("Monate"), g2));
    intervalRow->addStretch();
    // Parented to the page and added outside group 2, so it is not disabled when that group is
    // locked.
    m_statusPanel = new QWidget(this);
    auto *statusLayout = new QHBoxLayout(m_statusPanel);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(new QLabel(QStringLiteral("In Ordnung"), m_statusPanel));
    m_warning = new QLabel(m_statusPanel);
    m_warning->setPixmap(warningSign());
    m_warning->setAccessibleName(QStringLiteral("Warnung: Prüfung fällig"));
    m_warning->setToolTip(QStringLiteral("Prüfung fällig oder Messmittel nicht in Ordnung"));
    statusLayout->addWidget(m_warning);
    statusLayout->addStretch();
    // Hidden until date mode; refresh then shows it and enables group 2 so the pickers can be
    // used.
    m_datePanel = new QWidget(g2);
    auto *dateLayout = new QGridLayout(m_datePanel);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    // Today is only the first value; in date mode refresh overwrites it with the stored date when
    // that parses.
    m_lastPicker = new QDateEdit(QDate::currentDate(), m_datePanel);
    m_lastPicker->setCalendarPopup(true);
    // The same pattern is used to parse the stored dates in refresh; both must stay equal.
    m_lastPicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_lastPicker->setAccessibleName(QStringLiteral("Letzte Prüfung"));
    m_lastPicker->setObjectName(QStringLiteral("lastInspectionPicker"));
    m_firstPicker = new QDateEdit(QDate::currentDate(), m_datePanel);
    m_firstPicker->setCalendarPopup(true);
    m_firstPicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_firstPicker->setAccessibleName(QStringLiteral("Erste Prüfung"));
    m_firstPicker->setObjectName(QStringLiteral("firstInspectionPicker"));
    m_storeLast = new QPushButton(QStringLiteral("<< O K "), m_datePanel);
    m_storeLast->setAccessibleName(QStringLiteral("Letzte Prüfung speichern"));
    m_storeLast->setObjectName(QStringLiteral("storeLastInspectionButton"));
    m_storeFirst = new QPushButton(QStringLiteral("<< O K "), m_datePanel);
    m_storeFirst->setAccessibleName(QStringLiteral("Erste Prüfung speichern"));
    m_storeFirst->setObjectName(QStringLiteral("storeFirstInspectionButton"));
    dateLayout->addWidget(m_lastPicker, 0, 0);
    dateLayout->addWidget(m_storeLast, 0, 1);
    dateLayout->addWidget(m_firstPicker, 1, 0);
    dateLayout->addWidget(m_storeFirst, 1, 1);
    m_datePanel->hide();
    forms[2]->addRow(QStringLiteral("Messbereich"), m_range);
    forms[2]->addRow(QStringLiteral("Prüfschritte   1 bis 10"), values);
    forms[2]->addRow(QStringLiteral("Zulässige Abweichung"), m_tolerance);
    forms[2]->addRow(QStringLiteral("Erste Prüf."), m_firstInspection);
    forms[2]->addRow(QStringLiteral("Geprüft am"), m_lastInspection);
    forms[2]->addRow(QStringLiteral("Prüfintervall"), intervalRow);
    forms[2]->addRow(m_datePanel);
    // The state and its warning stay readable while the group is locked.
    details->addWidget(m_statusPanel);
    details->addStretch();
    middle->addWidget(detailsPanel, 2);

    // Picture panel.
    m_picturePanel = new QGroupBox(QStringLiteral("Bild"), this);
    m_picturePanel->setObjectName(QStringLiteral("picturePanel"));
    auto *pictureLayout = new QVBoxLayout(m_picturePanel);
    m_pictureCaption = new QLabel(m_picturePanel);
    m_pictureCaption->setWordWrap(true);
    m_picture = new PictureView(QStringLiteral("Bild"), m_picturePanel);
    m_picture->setObjectName(QStringLiteral("pictureView"));
    m_picture->setEmptyText(QStringLiteral("Kein Bild"));
    m_picture->setMinimumSize(160, 120);
    auto *choiceRow = new QHBoxLayout;
    m_pictureChoice = new LookupCombo(QStringLiteral("Bild zum Datensatz zuordnen"), m_picturePanel);
    m_pictureChoice->setObjectName(QStringLiteral("pictureChoice"));
    m_pictureChoice->setToolTip(QStringLiteral("Bild zum Datensatz zuordnen"));
    m_pictureChoice->setMinimumContentsLength(10);
    // Enabled only while the controller reports the picture choice unlocked, which the check box
    // beside it toggles.
    m_pictureChoice->setEnabled(false);
    m_pictureUnlock = new QCheckBox(m_picturePanel);
    m_pictureUnlock->setObjectName(QStringLiteral("pictureChoiceBox"));
    m_pictureUnlock->setToolTip(QStringLiteral("Schreibschutz"));
    m_pictureUnlock->setAccessibleName(QStringLiteral("Schreibschutz"));
    choiceRow->addWidget(m_pictureChoice, 1);
    choiceRow->addWidget(m_pictureUnlock);
    auto *pictureHelp = new HelpButton(QStringLiteral("H"), 143, QStringLiteral("pictureHelpButton"), m_picturePanel);
    pictureHelp->setFixedWidth(28);
    choiceRow->addWidget(pictureHelp);
    pictureLayout->addWidget(m_pictureCaption);
    pictureLayout->addWidget(m_picture, 1);
    pictureLayout->addLayout(choiceRow);
    m_picturePanel->setMaximumWidth(220);
    // Shown by refresh while the controller's picture flag is on.
    m_picturePanel->hide();
    middle->addWidget(m_picturePanel);
    layout->addLayout(middle, 1);

    // Bottom bar.
    auto *bar = new QHBoxLayout;
    m_checken = new QPushButton(QStringLiteral("Checken"), this);
    m_checken->setObjectName(QStringLiteral("checkenButton"));
    m_checken->setCheckable(true);
    m_referenceDate = new QDateEdit(this);
    m_referenceDate->setCalendarPopup(true);
    m_referenceDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_referenceDate->setAccessibleName(QStringLiteral("Einstellung für das Ablaufdatum"));
    m_referenceDate->setObjectName(QStringLiteral("referenceDate"));
    m_referenceDate->setToolTip(QStringLiteral("Einstellung für das Ablaufdatum"));
    // The reference date and legend are shown only while "Checken" colouring is on.
    m_referenceDate->hide();
    m_legend = new QWidget(this);
    auto *legendLayout = new QHBoxLayout(m_legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    using C = DueDateRule::Colour;
    // One label per due-date colour, its caption and background taken from DueDateRule, so the
    // legend follows the grid's colouring.
    for (C colour : {C::Due, C::Implausible, C::Missing, C::Repair, C::NotInOrder, C::InOrder}) {
        auto *label = new QLabel(DueDateRule::caption(colour), m_legend);
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px;").arg(DueDateRule::colour(colour).name()));
        legendLayout->addWidget(label);
    }
    m_legend->hide();
    m_pictureButton = new QPushButton(QStringLiteral("Bild"), this);
    m_pictureButton->setObjectName(QStringLiteral("pictureButton"));
    m_pictureButton->setCheckable(true);
    m_dateMode = new QPushButton(QStringLiteral("Datum bearbeiten"), this);
    m_dateMode->setObjectName(QStringLiteral("dateModeButton"));
    m_dateMode->setToolTip(QStringLiteral("Datum einstellen und auf <<OK klicken"));
    m_changeRecord = new QPushButton(QStringLiteral("Datensatz ändern"), this);
    m_changeRecord->setObjectName(QStringLiteral("changeRecordButton"));
    m_scrapButton = new QPushButton(QStringLiteral("Werkzeug verschrotten         "), this);
    m_scrapButton->setObjectName(QStringLiteral("scrapButton"));
    m_scrapButton->setToolTip(QStringLiteral("Werkzeug in die Verschrottungsliste eintragen"));
    m_deleteButton = new QPushButton(QStringLiteral("Datensatz löschen"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setToolTip(QStringLiteral("Werkzeug aus der Liste entfernen"));
    // The reference date and the colour legend of "Checken" take a row of their own above the
    // buttons, so that showing them never widens the window.
    auto *legendRow = new QHBoxLayout;
    legendRow->addWidget(m_referenceDate);
    legendRow->addWidget(m_legend);
    legendRow->addStretch();
    layout->addLayout(legendRow);
    bar->addWidget(m_checken);
    auto *coloursHelp = new HelpButton(QStringLiteral("H"), 170, QStringLiteral("coloursHelpButton"), this);
    coloursHelp->setFixedWidth(28);
    bar->addWidget(coloursHelp);
    bar->addWidget(new HelpButton(QStringLiteral("Hilfe"), 140, QStringLiteral("overviewHelpButton"), this));
    bar->addStretch();
    bar->addWidget(m_pictureButton);
    bar->addWidget(m_scrapButton);
    bar->addWidget(m_deleteButton);
    bar->addWidget(m_dateMode);
    bar->addWidget(m_changeRecord);
    layout->addLayout(bar);

    // Created here but bound to a ScrapController only in bindScrapping.
    m_scrapPanel = new ScrapPanel(this);
    connect(m_changeRecord, &QPushButton::clicked, this, &OverviewPage::changeRecordRequested);
    // Choosing an entry of the search list or Enter in the field searches as "Find" does.
    connect(m_find, &QPushButton::clicked, this, &OverviewPage::runSearch);
    // activated fires when an entry of the drop-down list is chosen.
    connect(m_search, &QComboBox::activated, this, &OverviewPage::runSearch);
    // Enter in the field is taken here (see eventFilter): the combo box would hand an Enter the
    // field let pass back to the field, and a scan would be looked up twice.
    m_search->lineEdit()->installEventFilter(this);
    connect(m_labelButton, &QPushButton::clicked, this, &OverviewPage::labelRequested);
    connect(m_historyButton, &QPushButton::clicked, this, &OverviewPage::historyRequested);
    connect(m_changeLogButton, &QPushButton::clicked, this, &OverviewPage::changeLogRequested);
    // The store buttons send the picker's date to the controller; without a bound controller they
    // do nothing.
    connect(m_storeLast, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->storeLastInspection(m_lastPicker->date());
    });
    connect(m_storeFirst, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->storeFirstInspection(m_firstPicker->date());
    });
}

// The text must reach the controller before search(), which works on the stored search text.
void OverviewPage::runSearch()
{
    if (!m_controller)
        return;
    m_controller->setSearchText(m_search->currentText());
    m_controller->search();
}

// Enter or a scanner's trailing Enter lands here. When the controller reports a record selected,
// the Name box is cleared with its signals blocked, so setByName is not called and the
// controller's state stays as enterSearch left it.
void OverviewPage::enterSearch()
{
    if (!m_controller)
        return;
    if (m_controller->enterSearch(m_search->currentText()) == OverviewController::Entered::Selected) {
        const QSignalBlocker blocker(m_byName);
        m_byName->setChecked(false);
    }
    // The next scan replaces the text.
    m_search->lineEdit()->selectAll();
}

// Selecting the text lets the next scan overwrite it instead of appending.
void OverviewPage::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->lineEdit()->selectAll();
}

// Both pointers are dereferenced at once and must be non-null; each call adds another set of
// connections, so it is meant to be called once.
void OverviewPage::bind(OverviewController *controller, RangeList *ranges)
{
    m_controller = controller;
    // setModel must come before the connection to selectionModel below: the view creates a new
    // selection model for each model.
    m_grid->setModel(controller->model());
    m_range->setModel(ranges->model());
    auto *menu = new RangeFilterMenu(*ranges, this);
    menu->attachTo(m_range);
    connect(ranges, &RangeList::filterChanged, this, [this, ranges] {
        // After a filter change the combo shows the "Messbereich" column, or column 0 when the
        // model has no such column.
        m_range->setModelColumn(qMax(0, ranges->model()->record().indexOf(QStringLiteral("Messbereich"))));
        refresh();
    });

    connect(controller, &OverviewController::changed, this, &OverviewPage::refresh);
    // A model reset leaves the grid without a current row; the controller's row is restored so the
    // selection survives a reload.
    connect(controller->model(), &QAbstractItemModel::modelReset, this, [this] {
        const int row = m_controller->currentRow();
        if (row >= 0)
            m_grid->setCurrentIndex(m_grid->model()->index(row, 0));
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &OverviewPage::currentChanged);
    // The current text is handed over first, so the re-sorted query runs with what is in the
    // search field.
    connect(m_sorted, &QCheckBox::toggled, this, [this](bool on) {
        m_controller->setSearchText(m_search->currentText());
        m_controller->setSorted(on);
    });
    connect(m_byName, &QCheckBox::toggled, controller, &OverviewController::setByName);
    connect(m_writeProtect, &QAction::toggled, controller, &OverviewController::setWriteProtected);
    connect(m_checken, &QPushButton::toggled, controller, &OverviewController::setColouring);
    connect(m_referenceDate, &QDateEdit::dateChanged, controller, &OverviewController::setReferenceDate);
    connect(m_pictureButton, &QPushButton::toggled, controller, &OverviewController::setPictureShown);
    connect(m_pictureUnlock, &QCheckBox::clicked, controller, &OverviewController::setPictureChoiceUnlocked);
    // The picture list is read fresh each time the combo is entered, so newly added pictures
    // appear.
    connect(m_pictureChoice, &LookupCombo::entered, this, [this] { m_pictureChoice->setEntries(pairs(m_controller->pictures())); });
    connect(m_pictureChoice, &LookupCombo::chosen, controller, &OverviewController::setPicture);
    connect(m_dateMode, &QPushButton::clicked, controller, &OverviewController::toggleDateMode);

    // Look-ups: fresh entries when entered, the chosen identifier stored at once.
    connect(m_holderFirst, &LookupCombo::entered, this, [this] {
        // enterHolderLookup is called before the list is read.
        m_controller->enterHolderLookup();
        m_holderFirst->setEntries(pairs(m_controller->holdersByFirstName()));
    });
    connect(m_holderSecond, &LookupCombo::entered, this,
            [this] { m_holderSecond->setEntries(pairs(m_controller->holdersBySecondName(true))); });
    connect(m_address, &LookupCombo::entered, this, [this] { m_address->setEntries(pairs(m_controller->addresses())); });
    connect(m_kind, &LookupCombo::entered, this, [this] { m_kind->setEntries(pairs(m_controller->kinds())); });
    connect(m_place, &LookupCombo::entered, this, [this] {
        m_controller->enterPlaceLookup();
        m_place->setEntries(pairs(m_controller->places()));
    });
    connect(m_compartment, &LookupCombo::entered, this,
            [this] { m_compartment->setEntries(pairs(m_controller->compartments())); });
    connect(m_state, &LookupCombo::entered, this, [this] { m_state->setEntries(pairs(m_controller->states())); });
    connect(m_holderFirst, &LookupCombo::chosen, controller, &OverviewController::setHolder);
    connect(m_holderSecond, &LookupCombo::chosen, controller, &OverviewController::setHolder);
    connect(m_address, &LookupCombo::chosen, controller, &OverviewController::setAddress);
    connect(m_kind, &LookupCombo::chosen, controller, &OverviewController::setKind);
    connect(m_place, &LookupCombo::chosen, controller, &OverviewController::setPlace);
    // The compartment reports to setPlace, like the place combo; refresh shows it by the same
    // place id.
    connect(m_compartment, &LookupCombo::chosen, controller, &OverviewController::setPlace);
    connect(m_state, &LookupCombo::chosen, controller, &OverviewController::setState);
    connect(m_range, &QComboBox::activated, this, [this, ranges](int row) {
        // The id comes from the model row, not the displayed text; a model without ID_Messwerte
        // gives an invalid value and no change.
        const QVariant id = ranges->model()->record(row).value(QStringLiteral("ID_Messwerte"));
        if (id.isValid())
            m_controller->setRange(id.toInt());
    });
    connect(m_interval, &QComboBox::activated, this,
            [this](int index) { m_controller->setInterval(m_interval->itemData(index).toInt()); });
    connect(m_remark, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires on focus loss; isModified is true only after user edits,
        // since setText in refresh clears it, so untouched text is never stored back.
        if (!m_refreshing && m_remark->isModified())
            m_controller->setRemark(m_remark->text());
    });
    connect(m_identifier, &QLineEdit::editingFinished, this, [this] {
        if (!m_refreshing && m_identifier->isModified())
            m_controller->setIdentifier(m_identifier->text());
    });
    refresh();
    // The reference day starts as today.
    m_referenceDate->setDate(QDate::currentDate());
}

void OverviewPage::bindScrapping(ScrapController *scrap)
{
    // The panel and buttons are wired separately from bind, and can be bound to a different
    // controller object.
    m_scrapPanel->bind(scrap);
    connect(m_scrapButton, &QPushButton::clicked, scrap, &ScrapController::openPanel);
    connect(m_deleteButton, &QPushButton::clicked, scrap, &ScrapController::deleteRecord);
    // The current record cannot change while the panel is open.
    connect(scrap, &ScrapController::changed, this, [this, scrap] { m_grid->setEnabled(!scrap->panelOpen()); });
}

void OverviewPage::currentChanged()
{
    // refresh moves the grid's current row itself; ignoring it here keeps that from being sent
    // back to the controller.
    if (!m_controller || m_refreshing)
        return;
    m_controller->setCurrentRow(m_grid->currentIndex().row());
}

void OverviewPage::hideTechnicalColumns()
{
    if (!m_controller)
        return;
    // Columns are looked up by name; a name missing from the query gives a negative column and is
    // skipped.
    for (const char *name : {"ID_Verwaltung", "Typ", "Lagerort", "Prüfschritte", "Status", "Anwender"}) {
        const int column = m_controller->model()->column(QString::fromUtf8(name));
        if (column >= 0)
            m_grid->setColumnHidden(column, true);
    }
}

bool OverviewPage::eventFilter(QObject *watched, QEvent *event)
{
    // Lamp clicks and the identifier click are passed on after the controller is told; the event
    // is not consumed.
    if (m_controller && event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 3; ++i)
            if (watched == m_lamps[size_t(i)])
                m_controller->toggleLock(static_cast<OverviewController::Group>(i));
        if (watched == m_identifier)
            m_controller->identifierClicked();
    }
    if (m_controller && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        for (int i = 0; i < 3; ++i)
            if (watched == m_lamps[size_t(i)])
                m_controller->toggleLock(static_cast<OverviewController::Group>(i));
    }
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Enter is swallowed, so the combo box never sees it and the text is looked up once,
        // through enterSearch.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterSearch();
            return true;
        }
    }
    // Each time the search field takes focus its list is replaced by the controller's current
    // search list.
    if (m_controller && watched == m_search && event->type() == QEvent::FocusIn)
        replaceItems(m_search, m_controller->searchList());
    return QWidget::eventFilter(watched, event);
}

void OverviewPage::refresh()
{
    if (!m_controller)
        return;
    // No early return lies between here and the end, so the flag is always cleared again.
    m_refreshing = true;
    const OverviewController &c = *m_controller;
    const auto &d = c.details();
    m_count->setText(c.countText());
    // The grid moves only when it differs, so refresh does not re-select the row the user just
    // clicked.
    if (c.currentRow() >= 0 && m_grid->currentIndex().row() != c.currentRow())
        m_grid->setCurrentIndex(m_grid->model()->index(c.currentRow(), 0));
    for (int i = 0; i < 3; ++i) {
        const auto group = static_cast<OverviewController::Group>(i);
        // Group 2 is also enabled in date mode, otherwise the date pickers inside it could not be
        // used.
        m_groups[size_t(i)]->setEnabled(c.groupUnlocked(group) || (i == 2 && c.dateMode()));
        m_lamps[size_t(i)]->setState(c.lamp(group));
    }
    // While the user is typing, the field is not overwritten by the stored value.
    if (!m_identifier->hasFocus())
        m_identifier->setText(d.identifier);
    m_holderFirst->showId(d.holderId, d.holderFirst);
    m_holderSecond->showId(d.holderId, d.holderSecond);
    m_staffNumber->setText(d.staffNumber);
    if (!m_remark->hasFocus()) {
        // A long remark shows from its beginning; the whole text is its tool-tip.
        m_remark->setText(d.remark);
        m_remark->setCursorPosition(0);
        m_remark->setToolTip(d.remark);
    }
    m_address->showId(d.addressId, d.addressName);
    m_kind->showId(d.kindId, d.kindName);
    m_kindCode->setText(d.kindCode);
    m_place->showId(d.placeId, d.place);
    m_compartment->showId(d.placeId, d.compartment);
    m_state->showId(d.stateId, d.state);
    {
        // Index -1 with a placeholder shows the stored range text without choosing a row of the
        // filtered model; signals are blocked meanwhile.
        const QSignalBlocker block(m_range);
        m_range->setCurrentIndex(-1);
        m_range->setPlaceholderText(d.range);
    }
    for (int i = 0; i < 10; ++i)
        m_values[size_t(i)]->setText(d.values[size_t(i)]);
    m_tolerance->setText(d.tolerance);
    m_firstInspection->setText(d.firstInspection);
    m_lastInspection->setText(d.lastInspection);
    {
        // A stored interval outside the choices (the record page offers 8) is shown as an extra
        // entry: the field always shows what is stored.
        const QSignalBlocker block(m_interval);
        const int choices = int(OverviewController::intervalChoices().size());
        // Extra entries from the previous record are removed first, so at most one extra stored
        // value is ever listed. With a stored "7" not among the choices, "7" is appended and
        // selected; a non-numeric or empty interval leaves the box blank at index -1.
        while (m_interval->count() > choices)
            m_interval->removeItem(choices);
        bool isNumber = false;
        const int months = d.interval.toInt(&isNumber);
        if (isNumber && m_interval->findData(months) < 0)
            m_interval->addItem(QString::number(months), months);
        m_interval->setCurrentIndex(isNumber ? m_interval->findData(months) : -1);
    }
    // A warning flag without a record (id below 0) shows no sign.
    m_warning->setVisible(d.id >= 0 && d.warning);
    m_range->setEnabled(!c.dateMode());
    m_statusPanel->setVisible(!c.dateMode());
    m_datePanel->setVisible(c.dateMode());
    m_dateMode->setText(c.dateModeCaption());
    if (c.dateMode()) {
        // An empty or unparsable stored date leaves the picker's previous date.
        if (const auto last = QDate::fromString(d.lastInspection, QStringLiteral("dd.MM.yyyy")); last.isValid())
            m_lastPicker->setDate(last);
        if (const auto first = QDate::fromString(d.firstInspection, QStringLiteral("dd.MM.yyyy")); first.isValid())
            m_firstPicker->setDate(first);
    }
    m_referenceDate->setVisible(c.colouring());
    m_legend->setVisible(c.colouring());
    m_picturePanel->setVisible(c.pictureShown());
    m_pictureCaption->setText(d.identifier + QStringLiteral("   ") + d.place);
    // Decoding only happens when the bytes change; hiding the panel gives empty bytes, which
    // clears the image and the cache.
    const QByteArray bytes = c.pictureShown() ? c.picture() : QByteArray();
    if (bytes != m_pictureBytes) {
        m_pictureBytes = bytes;
        m_picture->setImage(bytes.isEmpty() ? QImage() : PictureImage::fromBytes(bytes, 1024));
    }
    // setChecked does not emit clicked, which is what bind connects, so this does not echo back to
    // the controller.
    m_pictureUnlock->setChecked(c.pictureChoiceUnlocked());
    m_pictureChoice->setEnabled(c.pictureChoiceUnlocked());
    m_pictureChoice->showId(d.pictureId, d.pictureName);
    m_refreshing = false;
}
