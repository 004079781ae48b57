/*
 * Lays out the Info page: a button bar with the find field, the info grid with its context menu,
 * scrap-list printing, jump buttons and the marking legend. Clicks are forwarded to the
 * InfoController only after bind has set it. refresh re-reads the marking and the delete command's
 * visibility whenever the controller signals changed. bindPrinting and bindStoredFiles attach
 * printing and the picture and document panels. Show and hide events tell the controller whether
 * the page is on screen.
 */
#include "instruments/ui/InfoPage.h"

#include "instruments/InfoController.h"
#include "instruments/PrintController.h"
#include "masterdata/DocumentsController.h"
#include "masterdata/PicturesController.h"
#include "masterdata/ui/DocumentsPanel.h"
#include "masterdata/ui/PicturesPanel.h"
#include "common/ui/GridKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

InfoPage::InfoPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *bar = new QHBoxLayout;
    m_status = new QPushButton(QStringLiteral("Status"), this);
    m_status->setObjectName(QStringLiteral("statusButton"));
    m_marking = new QCheckBox(this);
    m_marking->setObjectName(QStringLiteral("markingBox"));
    m_marking->setAccessibleName(QStringLiteral("Markieren"));
    m_marking->setToolTip(QStringLiteral("Prüfstatus farbig markieren"));
    m_users = new QPushButton(QStringLiteral("Anwender"), this);
    m_users->setObjectName(QStringLiteral("usersButton"));
    m_scrap = new QPushButton(QStringLiteral("Werkzeuge verschrottet"), this);
    m_scrap->setObjectName(QStringLiteral("scrapButton"));
    m_scrap->setToolTip(QStringLiteral("Liste anzeigen"));
    m_count = new QPushButton(QStringLiteral("Anzahl nach Typ"), this);
    m_count->setObjectName(QStringLiteral("countButton"));
    auto *findLabel = new QLabel(QStringLiteral("Find >"), this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findField"));
    m_find->setAccessibleName(QStringLiteral("Find"));
    m_find->setToolTip(QStringLiteral("Kennung eingeben und doppelt klicken (oder Enter)"));
    m_find->setStyleSheet(QStringLiteral("background-color: #FFFF00;"));
    m_find->setMaximumWidth(140);
    // The filter turns a double-click in the find field into the same search that Enter starts.
    m_find->installEventFilter(this);
    findLabel->setBuddy(m_find);
    bar->addWidget(m_status);
    bar->addWidget(m_marking);
    bar->addWidget(m_users);
    bar->addWidget(m_scrap);
    bar->addWidget(m_count);
    bar->addStretch();
    bar->addWidget(findLabel);
    bar->addWidget(m_find);
    left->addLayout(bar);

    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Info-Liste"));
    m_grid->setObjectName(QStringLiteral("infoGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(m_grid);
    menu->addAction(QStringLiteral("- Datensatz -"))->setEnabled(false);
    m_delete = menu->addAction(QStringLiteral("Löschen"));
    m_delete->setObjectName(QStringLiteral("deleteAction"));
    // The delete command stays hidden until refresh reads the controller's deleteVisible.
    m_delete->setVisible(false);
    // The requested position is in viewport coordinates, so it is mapped to global coordinates
    // before the menu pops up.
    connect(m_grid, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    left->addWidget(m_grid, 1);

    auto *jumps = new QHBoxLayout;
    m_scrapBox = new QGroupBox(QStringLiteral("Verschrottet "), this);
    m_scrapBox->setObjectName(QStringLiteral("scrapBox"));
    auto *scrapLayout = new QHBoxLayout(m_scrapBox);
    scrapLayout->setContentsMargins(6, 2, 6, 2);
    m_printScrap = new QPushButton(QStringLiteral("Schrottliste drucken"), m_scrapBox);
    m_printScrap->setObjectName(QStringLiteral("printScrapButton"));
    scrapLayout->addWidget(m_printScrap);
    jumps->addWidget(m_scrapBox);
    m_panelButtons = new QWidget(this);
    // This empty row is filled with the "Bilder" and "Dokumente/Daten" buttons later, by
    // bindStoredFiles.
    m_panelButtons->setLayout(new QHBoxLayout);
    m_panelButtons->layout()->setContentsMargins(0, 0, 0, 0);
    jumps->addWidget(m_panelButtons);
    m_toAddresses = new QPushButton(QStringLiteral("Formularkopfadr."), this);
    m_toAddresses->setObjectName(QStringLiteral("toAddressesButton"));
    m_toAddresses->setToolTip(QStringLiteral("Kopfadresse auswählen"));
    m_toOverview = new QPushButton(QStringLiteral("Zur Übersicht"), this);
    m_toOverview->setObjectName(QStringLiteral("toOverviewButton"));
    jumps->addStretch();
    jumps->addWidget(m_toAddresses);
    jumps->addWidget(m_toOverview);
    left->addLayout(jumps);
    layout->addLayout(left, 1);

    // The legend of the marking.
    m_legend = new QGroupBox(QStringLiteral("Prüfintervall"), this);
    m_legend->setStyleSheet(QStringLiteral("QGroupBox { background-color: #79BCFF; }"));
    auto *legend = new QVBoxLayout(m_legend);
    using M = InfoListModel::Mark;
    // One coloured label is added per mark. The "in order" label is added separately, below the
    // marking date and the TEST button.
    for (M mark : {M::StillValid, M::Overdue, M::Implausible, M::NoEvaluation}) {
        auto *label = new QLabel(InfoListModel::caption(mark), m_legend);
        label->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px;").arg(InfoListModel::colour(mark).name()));
        legend->addWidget(label);
    }
    m_markingDate = new QDateEdit(m_legend);
    m_markingDate->setCalendarPopup(true);
    m_markingDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_markingDate->setAccessibleName(QStringLiteral("Markierungsdatum"));
    m_markingDate->setObjectName(QStringLiteral("markingDate"));
    m_test = new QPushButton(QStringLiteral("TEST"), m_legend);
    m_test->setObjectName(QStringLiteral("testButton"));
    auto *allFine = new QLabel(InfoListModel::caption(M::InOrder), m_legend);
    allFine->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px;").arg(InfoListModel::colour(M::InOrder).name()));
    legend->addWidget(m_markingDate);
    legend->addWidget(m_test);
    legend->addWidget(allFine);
    legend->addStretch();
    // The legend is hidden until refresh finds the marking switched on.
    m_legend->hide();
    layout->addWidget(m_legend);

    connect(m_toOverview, &QPushButton::clicked, this, &InfoPage::toOverviewRequested);
    connect(m_toAddresses, &QPushButton::clicked, this, &InfoPage::toAddressesRequested);
    // Each handler checks m_controller, because the buttons exist and can be clicked before bind
    // has been called.
    connect(m_status, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->showStatus();
    });
    connect(m_users, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->showUsers();
    });
    connect(m_scrap, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->showScrap();
    });
    connect(m_count, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->showCountByKind();
    });
    connect(m_marking, &QCheckBox::clicked, this, [this](bool on) {
        if (m_controller)
            m_controller->setMarking(on);
    });
    connect(m_test, &QPushButton::clicked, this, [this] {
        // TEST flips the current marking, switching it on or off.
        if (m_controller)
            m_controller->setMarking(!m_controller->marking());
    });
    connect(m_markingDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (m_controller)
            m_controller->setMarkingDate(date);
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] {
        if (!m_controller)
            return;
        // A negative row means no match; the selection is then left unchanged.
        const int row = m_controller->find(m_find->text());
        if (row >= 0)
            m_grid->selectRow(row);
    });
    connect(m_delete, &QAction::triggered, this, [this] {
        if (m_controller)
            m_controller->deleteScrapEntry(m_grid->currentIndex().row());
    });
}

void InfoPage::bind(InfoController *controller)
{
    m_controller = controller;
    // The controller must not be null, because its model is taken directly.
    m_grid->setModel(controller->model());
    connect(controller, &InfoController::changed, this, &InfoPage::refresh);
    // m_controller is already set at this point, so the dateChanged caused by setDate is forwarded
    // to the controller's setMarkingDate.
    m_markingDate->setDate(controller->markingDate());
    // The page may already be visible when it is bound, and showEvent will not run again for that.
    m_controller->setOnScreen(isVisible());
    refresh();
}

void InfoPage::bindPrinting(PrintController *printing)
{
    connect(m_printScrap, &QPushButton::clicked, printing, &PrintController::printScrapList);
}

void InfoPage::bindStoredFiles(PicturesController *pictures, DocumentsController *documents)
{
    // Both panels are parented to this page; pictures and documents must not be null.
    m_picturesPanel = new PicturesPanel(*pictures, this);
    m_documentsPanel = new DocumentsPanel(*documents, this);
    m_picturesButton = new QPushButton(QStringLiteral("Bilder"), m_panelButtons);
    m_picturesButton->setObjectName(QStringLiteral("picturesButton"));
    m_documentsButton = new QPushButton(QStringLiteral("Dokumente/Daten"), m_panelButtons);
    m_documentsButton->setObjectName(QStringLiteral("documentsButton"));
    m_panelButtons->layout()->addWidget(m_picturesButton);
    m_panelButtons->layout()->addWidget(m_documentsButton);
    // "Bilder": the scrap list's delete command goes out of sight while the pictures show.
    connect(m_picturesButton, &QPushButton::clicked, pictures, [this, pictures] {
        // Hiding the delete command here keeps it out of sight while the pictures show; the next
        // refresh decides its visibility again.
        m_delete->setVisible(false);
        pictures->showPanel();
    });
    connect(m_documentsButton, &QPushButton::clicked, documents, [pictures, documents] {
        // The pictures panel is closed before the documents panel is shown.
        pictures->closePanel();
        documents->showPanel();
    });
}

void InfoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_controller->setOnScreen(true);
}

void InfoPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_controller)
        m_controller->setOnScreen(false);
}

bool InfoPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_find && event->type() == QEvent::MouseButtonDblClick)
        emit m_find->returnPressed();
    return QWidget::eventFilter(watched, event);
}

void InfoPage::refresh()
{
    // refresh uses m_controller without a null check; it is only called from bind and from the
    // controller's changed signal, after m_controller is set.
    m_marking->setChecked(m_controller->marking());
    m_legend->setVisible(m_controller->marking());
    m_delete->setVisible(m_controller->deleteVisible());
}
