/*
 * Builds the panel for the current selection: a bar with the two list buttons, an editable filter
 * and status labels; a floating "Ordnen und Filtern" box with five key radios, four sort boxes and
 * a date filter; an export panel; and the grid over the selection's model. The widgets mirror
 * CurrentSelection::settings. readSettings copies the widgets into the settings, showSettings
 * copies the settings back under signal blockers, and applySettings reads the widgets and then
 * notifies the selection. Every method returns early while m_selection is null, so nothing acts
 * before bind.
 */
#include "instruments/ui/SelectionPanel.h"

#include "common/ui/DragByBody.h"
#include "common/ui/ListItems.h"
#include "instruments/CurrentSelection.h"
#include "common/ui/GridKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using Key = CurrentSelection::FilterKey;

SelectionPanel::SelectionPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    m_pruefListe = new QPushButton(QStringLiteral("Prüfliste"), this);
    m_pruefListe->setObjectName(QStringLiteral("pruefListeButton"));
    m_lagerortListe = new QPushButton(QStringLiteral("Lagerortliste"), this);
    m_lagerortListe->setObjectName(QStringLiteral("lagerortListeButton"));
    m_key = new QLabel(QStringLiteral("Kennung:"), this);
    m_filter = new QComboBox(this);
    m_filter->setEditable(true);
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setObjectName(QStringLiteral("filterField"));
    m_filter->setToolTip(QStringLiteral("FILTER  hier setzen und auf  Lagerort oder Prüfliste klicken"));
    m_filter->setMinimumWidth(140);
    // On focus-in, the event filter refills the filter's items; see eventFilter.
    m_filter->installEventFilter(this);
    m_value = new QLabel(QStringLiteral("..."), this);
    m_untilLabel = new QLabel(QStringLiteral("+ bis Prüfdatum"), this);
    // The label is shown together with the date edit whenever the settings' date filter is on; see
    // refreshLabels.
    m_untilLabel->hide();
    m_list = new QLabel(QStringLiteral("............."), this);
    m_count = new QLabel(QStringLiteral("....."), this);
    auto *order = new QPushButton(QStringLiteral("Ordnen / Filtern"), this);
    order->setObjectName(QStringLiteral("orderButton"));
    auto *fit = new QPushButton(QStringLiteral("> Zellen<<<<"), this);
    fit->setObjectName(QStringLiteral("fitColumnsButton"));
    fit->setAccessibleName(QStringLiteral("Spaltenbreiten anpassen"));
    m_exportBox = new QCheckBox(QStringLiteral("Exportmodul "), this);
    m_exportBox->setObjectName(QStringLiteral("exportBox"));
    bar->addWidget(m_pruefListe);
    bar->addWidget(m_lagerortListe);
    bar->addWidget(m_key);
    bar->addWidget(m_filter);
    bar->addWidget(m_value);
    bar->addWidget(m_untilLabel);
    bar->addStretch();
    bar->addWidget(m_list);
    bar->addWidget(m_count);
    layout->addLayout(bar);
    auto *bar2 = new QHBoxLayout;
    bar2->addWidget(order);
    bar2->addWidget(fit);
    bar2->addWidget(m_exportBox);
    bar2->addStretch();
    m_labels = new QPushButton(QStringLiteral("Etiketten drucken"), this);
    m_labels->setObjectName(QStringLiteral("labelsButton"));
    m_labels->setToolTip(QStringLiteral("Etiketten mit QR-Code für die Messmittel der aktuellen Auswahl drucken"));
    bar2->addWidget(m_labels);
    layout->addLayout(bar2);

    m_exportPanel = new QGroupBox(QStringLiteral("Aktuelle Auswahl exportieren"), this);
    new QHBoxLayout(m_exportPanel);
    m_exportPanel->hide();
    layout->addWidget(m_exportPanel, 0, Qt::AlignLeft);

    m_orderBox = new QGroupBox(QStringLiteral("Ordnen        und      Filtern "), this);
    m_orderBox->setObjectName(QStringLiteral("orderBox"));
    auto *box = new QGridLayout(m_orderBox);
    // The index of each label is its FilterKey value: readSettings casts i to Key, and
    // showSettings compares int(s.key) with i. The order of these labels must therefore follow the
    // enum, with "Kennung" at 0.
    const QStringList keys{QStringLiteral("Kennung"), QStringLiteral("Name 2"), QStringLiteral("Lagerort"),
                           QStringLiteral("Name 1"), QStringLiteral("Werkzeugname")};
    const QStringList keyNames{QStringLiteral("kennungKey"), QStringLiteral("name2Key"), QStringLiteral("lagerortKey"),
                               QStringLiteral("name1Key"), QStringLiteral("kindNameKey")};
    box->addWidget(new QLabel(QStringLiteral("Filter"), m_orderBox), 0, 0);
    for (int i = 0; i < 5; ++i) {
        m_keys[size_t(i)] = new QRadioButton(keys[i], m_orderBox);
        m_keys[size_t(i)]->setObjectName(keyNames[i]);
        box->addWidget(m_keys[size_t(i)], i + 1, 0);
    }
    // "Kennung" starts as the filter key, matching FilterKey 0.
    m_keys[0]->setChecked(true);
    box->addWidget(new QLabel(QStringLiteral("Sortieren"), m_orderBox), 0, 1);
    m_sortKennung = new QCheckBox(QStringLiteral("Kennung"), m_orderBox);
    m_sortKennung->setObjectName(QStringLiteral("sortKennungBox"));
    m_sortKennung->setChecked(true);
    m_sortLagerort = new QCheckBox(QStringLiteral("Lagerort"), m_orderBox);
    m_sortLagerort->setObjectName(QStringLiteral("sortLagerortBox"));
    m_sortName2 = new QCheckBox(QStringLiteral("Name 2"), m_orderBox);
    m_sortName2->setObjectName(QStringLiteral("sortName2Box"));
    m_sortName1 = new QCheckBox(QStringLiteral("Name 1"), m_orderBox);
    m_sortName1->setObjectName(QStringLiteral("sortName1Box"));
    box->addWidget(m_sortKennung, 1, 1);
    box->addWidget(m_sortLagerort, 2, 1);
    box->addWidget(m_sortName2, 3, 1);
    box->addWidget(m_sortName1, 4, 1);
    m_dateFilter = new QCheckBox(QStringLiteral("Bis zum Datum"), m_orderBox);
    m_dateFilter->setObjectName(QStringLiteral("dateFilterBox"));
    m_date = new QDateEdit(m_orderBox);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setAccessibleName(QStringLiteral("Bis zum Datum"));
    m_date->setObjectName(QStringLiteral("untilDate"));
    // The date edit stays hidden until the date filter is on; refreshLabels shows it.
    m_date->hide();
    auto *close = new QPushButton(QStringLiteral("X"), m_orderBox);
    close->setObjectName(QStringLiteral("closeOrderButton"));
    close->setAccessibleName(QStringLiteral("Ordnen und Filtern schließen"));
    box->addWidget(m_dateFilter, 0, 2);
    box->addWidget(m_date, 1, 2);
    box->addWidget(close, 0, 3, Qt::AlignRight);
    // The box floats over the grid and can be dragged by its body.
    m_orderBox->setAutoFillBackground(true);
    m_orderBox->hide();
    DragByBody::install(m_orderBox);

    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Aktuelle Auswahl"));
    m_grid->setObjectName(QStringLiteral("selectionGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(m_grid, 1);

    // The box is placed only when it is hidden, so a box the user has dragged keeps its place on a
    // second click. The offset of 24,24 is from the grid's top-left corner, in this panel's
    // coordinates, where both the box and the grid live.
    connect(order, &QPushButton::clicked, this, [this] {
        if (m_orderBox->isHidden()) {
            m_orderBox->adjustSize();
            m_orderBox->move(m_grid->geometry().topLeft() + QPoint(24, 24));
        }
        m_orderBox->show();
        m_orderBox->raise();
    });
    connect(close, &QPushButton::clicked, m_orderBox, &QWidget::hide);
    connect(fit, &QPushButton::clicked, this, &SelectionPanel::fitColumns);
    connect(m_exportBox, &QCheckBox::toggled, m_exportPanel, &QWidget::setVisible);
}

void SelectionPanel::bind(CurrentSelection *selection)
{
    m_selection = selection;
    m_grid->setModel(selection->model());
    connect(m_pruefListe, &QPushButton::clicked, this, [this] { buildList(CurrentSelection::Kind::Pruefliste); });
    connect(m_lagerortListe, &QPushButton::clicked, this, [this] { buildList(CurrentSelection::Kind::Lagerortliste); });
    // The clicked signal comes only from the user, so the programmatic setChecked calls elsewhere
    // never apply settings through here.
    for (auto *radio : m_keys)
        connect(radio, &QRadioButton::clicked, this, [this] {
            applySettings();
            refreshLabels();
        });
    connect(m_dateFilter, &QCheckBox::clicked, this, [this] {
        applySettings();
        refreshLabels();
    });
    // A date chosen in the calendar or typed: the label shows it and the settings follow.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        m_value->setText(QStringLiteral("Alle anzeigen vor ") + m_date->date().toString(QStringLiteral("dd.MM.yyyy")));
        applySettings();
    });
    // The value label changes only when the user picks an entry; typed text leaves it as it is.
    connect(m_filter, &QComboBox::activated, this, [this] { m_value->setText(m_filter->currentText()); });
    // The filter's text lives in the selection; what is typed goes there at once.
    connect(m_filter, &QComboBox::editTextChanged, selection, &CurrentSelection::setFilterValue);
    // A filter set by the program (the bench's quick selection) shows here.
    connect(selection, &CurrentSelection::filterChanged, this, [this] {
        const auto &s = m_selection->settings();
        for (int i = 0; i < 5; ++i) {
            const QSignalBlocker block(m_keys[size_t(i)]);
            m_keys[size_t(i)]->setChecked(static_cast<int>(s.key) == i);
        }
        // Setting the edit text fires editTextChanged and so setFilterValue again. The inequality
        // check skips that when the text already matches.
        if (m_filter->currentText() != s.value)
            m_filter->setEditText(s.value);
    });
    connect(selection, &CurrentSelection::built, this, [this] { refreshLabels(); });
    // Settings changed elsewhere (the bench moves the date back and ticks "Bis zum Datum").
    connect(selection, &CurrentSelection::settingsApplied, this, [this] {
        // Until this first change of settings, the key label keeps its constructed text.
        m_keyNamed = true; // the label "Kennung:" names the key from the first change of settings on
        showSettings();
    });
    showSettings();
    // "Bis zum Datum" starts as today.
    m_date->setDate(QDate::currentDate());
}

void SelectionPanel::buildList(CurrentSelection::Kind kind)
{
    if (!m_selection)
        return;
    QPushButton *button = kind == CurrentSelection::Kind::Pruefliste ? m_pruefListe : m_lagerortListe;
    // The build below runs on the UI thread, and repaint paints the "Bitte warten" text
    // immediately, before the event loop is blocked. refreshLabels later puts the button caption
    // back.
    button->setText(QStringLiteral("Bitte warten"));
    button->repaint();
    readSettings();
    // Updates are switched off so the grid does not repaint for each model change during the
    // build.
    m_grid->setUpdatesEnabled(false);
    m_selection->build(kind);
    m_grid->setUpdatesEnabled(true);
    refreshLabels();
}

void SelectionPanel::showSettings()
{
    if (!m_selection)
        return;
    const auto &s = m_selection->settings();
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker block(m_keys[size_t(i)]);
        m_keys[size_t(i)]->setChecked(static_cast<int>(s.key) == i);
    }
    // Each box is paired with its settings flag. The blockers keep their toggled signals quiet
    // while the boxes are set from the settings.
    const std::pair<QCheckBox *, bool> boxes[] = {{m_sortKennung, s.sortKennung}, {m_sortLagerort, s.sortLagerort},
                                                  {m_sortName2, s.sortName2},     {m_sortName1, s.sortName1},
                                                  {m_dateFilter, s.dateFilter}};
    for (const auto &[box, on] : boxes) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    {
        // Without the blocker, the dateChanged handler would call applySettings and write
        // half-updated widgets back into the settings.
        const QSignalBlocker block(m_date);
        m_date->setDate(s.date);
    }
    refreshLabels();
}

void SelectionPanel::applySettings()
{
    if (!m_selection)
        return;
    readSettings();
    // The widgets' state goes into the settings first, and then the selection is told that they
    // changed.
    m_selection->settingsChanged();
}

void SelectionPanel::readSettings()
{
    if (!m_selection)
        return;
    auto &s = m_selection->settings();
    // The radios share a parent and are exclusive, so at most one is checked. If none is checked,
    // s.key keeps its value.
    for (int i = 0; i < 5; ++i)
        if (m_keys[size_t(i)]->isChecked())
            s.key = static_cast<Key>(i);
    s.value = m_filter->currentText();
    s.sortKennung = m_sortKennung->isChecked();
    s.sortLagerort = m_sortLagerort->isChecked();
    s.sortName2 = m_sortName2->isChecked();
    s.sortName1 = m_sortName1->isChecked();
    s.dateFilter = m_dateFilter->isChecked();
    s.date = m_date->date();
}

void SelectionPanel::refreshLabels()
{
    if (!m_selection)
        return;
    if (m_keyNamed)
        m_key->setText(m_selection->keyLabel());
    const bool dateFilter = m_selection->settings().dateFilter;
    // The date edit and "+ bis Prüfdatum" follow the settings' flag, not the checkbox; after
    // readSettings the two agree.
    m_date->setVisible(dateFilter);
    m_untilLabel->setVisible(dateFilter);
    m_list->setText(m_selection->listLabel());
    m_count->setText(m_selection->countLabel());
    // These captions also replace the "Bitte warten" text that buildList set.
    m_pruefListe->setText(m_selection->pruefListeCaption());
    m_lagerortListe->setText(m_selection->lagerortListeCaption());
}

bool SelectionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The items are refreshed on each focus-in, so the entries match the key chosen at that
    // moment.
    if (watched == m_filter && event->type() == QEvent::FocusIn && m_selection)
        replaceItems(m_filter, filterEntries());
    return QWidget::eventFilter(watched, event);
}

QStringList SelectionPanel::filterEntries()
{
    if (!m_selection)
        return {};
    // The settings are read first so the entries fit the current key and date. This writes the
    // widget state into the settings without calling settingsChanged.
    readSettings();
    return m_selection->filterEntries();
}

void SelectionPanel::fitColumns()
{
    QAbstractItemModel *model = m_grid->model();
    if (!model)
        return;
    // Models that load their rows in batches are fetched to the end, so the widths cover every row
    // and not only those loaded so far.
    while (model->canFetchMore({}))
        model->fetchMore({});
    const QFontMetrics metrics(m_grid->font());
    // Only the first 31 columns get a width here; any further columns keep theirs.
    const int columns = std::min(model->columnCount(), 31);
    for (int c = 0; c < columns; ++c) {
        // Each width is the widest of the header text and the trimmed cell texts, plus 5 pixels.
        // For example, a header of 50 px gives 55; a cell of 70 px raises it to 75; a cell of 40
        // px leaves it at 55.
        int width = metrics.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 5;
        for (int r = 0; r < model->rowCount(); ++r)
            width = std::max(width, metrics.horizontalAdvance(model->data(model->index(r, c)).toString().trimmed()) + 5);
        if (width > 0)
            m_grid->setColumnWidth(c, width);
    }
}
