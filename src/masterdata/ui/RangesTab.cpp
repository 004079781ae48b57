/*
 * Presents the measurement ranges: a read-only grid on the controller's list model, a side column
 * with buttons, status and a filter reset, and two floating group boxes. These are the edit panel
 * and the torque panel, which are children of the tab but sit in no layout. RangesController holds
 * all state: widgets only forward user input to it, and its changed and listReloaded signals make
 * refresh and listReloaded copy that state back. Both set m_refreshing while they write, so the
 * signals raised by their own changes are not sent back to the controller.
 */
#include "masterdata/ui/RangesTab.h"

#include "common/ui/DragByBody.h"
#include "common/ui/TextEditOf.h"
#include "masterdata/RangeList.h"
#include "masterdata/ui/RangeFilterMenu.h"
#include "masterdata/RangesController.h"
#include "common/ui/GridKeys.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Title of the edit panel whenever the panel is hidden, and also the panel's accessible name.
const QString kPanelCaption = QStringLiteral("Messgröße anlegen  (Normale)");

// True for the ten value fields, inclusive at both ends. Only these get the controller's colour
// and the key check.
bool isValueField(int index)
{
    return index >= RangesController::Value1 && index <= RangesController::Value10;
}

// The object name of a generator's menu entry.
QString generatorActionName(RangeGenerators::Item item)
{
    using Item = RangeGenerators::Item;
    // Items not named here would get an empty object name.
    switch (item) {
    case Item::AddFirst: return QStringLiteral("addFirstAction");
    case Item::Micrometer6: return QStringLiteral("micrometer6Action");
    case Item::Micrometer10: return QStringLiteral("micrometer10Action");
    case Item::PressureGauge: return QStringLiteral("pressureGaugeAction");
    case Item::TorqueWrench: return QStringLiteral("torqueWrenchAction");
    case Item::Caliper200: return QStringLiteral("caliper200Action");
    case Item::Caliper250: return QStringLiteral("caliper250Action");
    case Item::Caliper300: return QStringLiteral("caliper300Action");
    case Item::TorqueClass05: return QStringLiteral("torqueClass05Action");
    case Item::TorqueClass13: return QStringLiteral("torqueClass13Action");
    }
    return {};
}

// The palette is only replaced when the colour differs, so a refresh that leaves the colour alone
// does not touch the field.
void setBackground(QLineEdit *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    if (palette.color(QPalette::Base) == colour)
        return;
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

} // namespace

RangesTab::RangesTab(RangesController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    auto *layout = new QHBoxLayout(this);

    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Prüfwerte"));
    m_grid->setObjectName(QStringLiteral("rangesGrid"));
    m_grid->setToolTip(QStringLiteral("Filter   Linke Maustaste"));
    // The grid shows the controller's list model directly. It is never edited in place and rows
    // are only selected; editing happens in the panel.
    m_grid->setModel(m_controller.list().model());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setDefaultSectionSize(82);
    // Attached without a condition, so the group filter is offered on every right click in the
    // grid.
    auto *filterMenu = new RangeFilterMenu(m_controller.list(), this);
    filterMenu->attachTo(m_grid);
    layout->addWidget(m_grid, 1);

    auto *side = new QVBoxLayout;
    m_group = new QGroupBox(QStringLiteral("Messwerte"), this);
    auto *groupLayout = new QVBoxLayout(m_group);
    m_openChange = new QPushButton(QStringLiteral("Edit"), m_group);
    m_openChange->setObjectName(QStringLiteral("openChangeButton"));
    m_openDelete = new QPushButton(QStringLiteral("Prüfwerte löschen"), m_group);
    m_openDelete->setObjectName(QStringLiteral("openDeleteButton"));
    m_openCreate = new QPushButton(QStringLiteral("Prüfwerte anlegen"), m_group);
    m_openCreate->setObjectName(QStringLiteral("openCreateButton"));
    for (QPushButton *b : {m_openChange, m_openDelete, m_openCreate})
        groupLayout->addWidget(b);
    m_status = new QLabel(m_group);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setAlignment(Qt::AlignCenter);
    groupLayout->addWidget(m_status);
    // Styled as a link. The click itself is handled in eventFilter, which is why the filter is
    // installed on the label.
    m_filterLabel = new QLabel(QStringLiteral("Filter mit linke Maustaste"), m_group);
    m_filterLabel->setAccessibleName(m_filterLabel->text());
    m_filterLabel->setToolTip(QStringLiteral("Klick: alle Messgrößen zeigen"));
    m_filterLabel->setCursor(Qt::PointingHandCursor);
    QFont linkFont = m_filterLabel->font();
    linkFont.setUnderline(true);
    m_filterLabel->setFont(linkFont);
    QPalette linkPalette = m_filterLabel->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xC0));
    m_filterLabel->setPalette(linkPalette);
    m_filterLabel->installEventFilter(this);
    groupLayout->addWidget(m_filterLabel);
    side->addWidget(m_group);

    auto *help = new QPlainTextEdit(this);
    help->setReadOnly(true);
    help->setAccessibleName(QStringLiteral("Hinweis"));
    help->setPlainText(QStringLiteral(
        "Die mitgelieferten Messgrößen und Prüfwerte wurden vom Programm erzeugt. Passen Sie sie bitte an Ihre "
        "eigene Prüfanweisung an.\n\n"
        "Eine Änderung gilt für alle Messmittel, denen diese Messgröße zugeordnet ist, also für die ganze Gruppe.\n\n"
        "Messschieber mit Innen- und Tiefenmessung:\n"
        "Prüfschritt 5:  I = Innenmessung Messchieber\n"
        "Prüfschritt 6:  T  =  Tiefenmessung  Messschieber\n\n"
        "Die gelben Felder 7 bis 10 verwendet das Prüfmodul nicht.\n\n"
        "Ein Klick mit der rechten Maustaste auf das Eingabefeld öffnet die Rechenhilfen für Mikrometer, "
        "Messschieber, Druckmesser und Drehmomentschlüssel."));
    side->addWidget(help, 1);
    // The side column is wrapped in a fixed-width widget so the grid takes all extra width.
    auto *sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(250);
    side->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sideWidget);

    // The edit panel must exist before the torque panel and before refresh, because refresh places
    // the torque panel by the edit panel's geometry.
    buildPanel();
    buildTorquePanel();

    connect(m_openCreate, &QPushButton::clicked, &m_controller, &RangesController::openCreate);
    connect(m_openChange, &QPushButton::clicked, &m_controller, &RangesController::openChange);
    connect(m_openDelete, &QPushButton::clicked, &m_controller, &RangesController::openDelete);
    // changed redraws the panels, and listReloaded restores the selection after the model was
    // reloaded. A new filter may bring other columns, so they are shaped again.
    connect(&m_controller, &RangesController::changed, this, &RangesTab::refresh);
    connect(&m_controller, &RangesController::listReloaded, this, &RangesTab::listReloaded);
    connect(&m_controller.list(), &RangeList::filterChanged, this, &RangesTab::shapeColumns);
    // listReloaded moves the current index itself, and m_refreshing keeps that move from being
    // reported back. An empty selection is passed as row -1.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_refreshing)
            m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
    });

    // While a generator shows its red field the panel takes no input: it is repainted at once
    // and disabled (see refresh) until the pause is over.
    m_controller.setWaiter([guard = QPointer<RangesTab>(this)](int ms) {
        if (!guard)
            return;
        guard->m_panel->repaint();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    });

    // Columns, selection and panels are brought in line with the controller once here, since the
    // signals only report later changes.
    shapeColumns();
    listReloaded();
    refresh();
}

RangesTab::~RangesTab()
{
    // Clears the waiter so the controller keeps no callback into this tab.
    m_controller.setWaiter({});
}

// Returns null for an item that got no menu entry in buildPanel.
QAction *RangesTab::generatorAction(RangeGenerators::Item item) const
{
    const auto found = m_generatorActions.find(item);
    return found == m_generatorActions.end() ? nullptr : found->second;
}

void RangesTab::buildPanel()
{
    // The panel is a free child of the tab, outside every layout. It fills its background so it
    // covers the grid beneath, and refresh positions and shows it.
    m_panel = new QGroupBox(kPanelCaption, this);
    m_panel->setAccessibleName(kPanelCaption);
    m_panel->setObjectName(QStringLiteral("rangePanel"));
    m_panel->setAutoFillBackground(true);
    m_panel->setToolTip(QStringLiteral("Klick auf rechte Maustaste zur Auswahl"));
    m_panel->setContextMenuPolicy(Qt::CustomContextMenu);
    DragByBody::install(m_panel); // dragged with the mouse by its body
    auto *grid = new QGridLayout(m_panel);

    // Field i of the controller becomes m_fields[i]. The index is captured in each handler, so
    // every edit is reported with the field it came from.
    const auto &fields = RangesController::fields();
    for (int i = 0; i < fields.size(); ++i) {
        const RangesController::Field &f = fields.at(i);
        QWidget *editor = nullptr;
        // Fields with choices become editable combo boxes that start empty and never add typed
        // text to their list. textEdited fires only on typing, not on the setText calls made by
        // refresh.
        if (!f.choices.isEmpty()) {
            auto *list = new QComboBox(m_panel);
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
            list->addItems(f.choices);
            list->setCurrentIndex(-1);
            list->setMaxVisibleItems(20);
            list->lineEdit()->setMaxLength(f.entryLimit);
            connect(list->lineEdit(), &QLineEdit::textEdited, this, [this, i](const QString &text) { m_controller.setText(i, text); });
            connect(list, &QComboBox::activated, this, [this, i, list](int index) {
                if (!m_refreshing)
                    m_controller.setText(i, list->itemText(index));
            });
            editor = list;
        } else {
            // Plain fields get the tab as event filter, and only the value fields among them are
            // key-checked there. Drops are refused because dropped text would not pass that check.
            auto *edit = new QLineEdit(m_panel);
            edit->setMaxLength(f.entryLimit);
            // The panel's right click reaches the generator menu from the value fields too.
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            edit->setAcceptDrops(false);
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) { m_controller.setText(i, text); });
            editor = edit;
        }
        editor->setAccessibleName(f.label);
        m_fields << editor;
    }

    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, m_panel);
        l->setBuddy(buddy);
        return l;
    };
    // Range spans row 0. Fields 1 to 6 fill rows 1 to 6 on the left, and fields 7 to 10 fill rows
    // 1 to 4 on the right; for example, field 9 goes to row 3, columns 2 and 3. The hint takes
    // rows 5 and 6 on the right, below them.
    grid->addWidget(label(fields.at(RangesController::Range).label, m_fields.at(RangesController::Range)), 0, 0);
    grid->addWidget(m_fields.at(RangesController::Range), 0, 1, 1, 3);
    for (int n = 1; n <= 6; ++n) {
        grid->addWidget(label(fields.at(n).label, m_fields.at(n)), n, 0);
        grid->addWidget(m_fields.at(n), n, 1);
    }
    for (int n = 7; n <= 10; ++n) {
        grid->addWidget(label(fields.at(n).label, m_fields.at(n)), n - 6, 2, Qt::AlignRight);
        grid->addWidget(m_fields.at(n), n - 6, 3);
    }
    auto *yellowHint = new QLabel(QStringLiteral("Gelbe Felder werden vom Prüfmodul nicht verwendet,"), m_panel);
    yellowHint->setWordWrap(true);
    grid->addWidget(yellowHint, 5, 2, 2, 2);
    grid->addWidget(label(fields.at(RangesController::Tolerance).label, m_fields.at(RangesController::Tolerance)), 7, 0);
    grid->addWidget(m_fields.at(RangesController::Tolerance), 7, 1, 1, 3);
    grid->addWidget(label(fields.at(RangesController::Group).label, m_fields.at(RangesController::Group)), 8, 0);
    grid->addWidget(m_fields.at(RangesController::Group), 8, 1, 1, 3);

    m_create = new QPushButton(QStringLiteral("Anlegen"), m_panel);
    m_create->setObjectName(QStringLiteral("createButton"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_panel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_change = new QPushButton(QStringLiteral("Ändern"), m_panel);
    m_change->setObjectName(QStringLiteral("changeButton"));
    m_delete = new QPushButton(QStringLiteral("Löschen"), m_panel);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_addFirst = new QPushButton(QStringLiteral("Addiere Prüfw. 1"), m_panel);
    m_addFirst->setObjectName(QStringLiteral("addFirstButton"));
    m_addFirst->setToolTip(QStringLiteral("Addiert Prüfwert 1 zu jedem ausgefüllten Prüfwert 2 bis 10"));
    grid->addWidget(m_create, 9, 0, 1, 2);
    grid->addWidget(m_cancel, 9, 2, 1, 2);
    grid->addWidget(m_change, 10, 0, 1, 2);
    grid->addWidget(m_delete, 10, 2, 1, 2);
    grid->addWidget(m_addFirst, 11, 0, 1, 4);
    // Only the two editor columns grow; the label columns keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_generatorMenu = new QMenu(m_panel);
    m_generatorMenu->setObjectName(QStringLiteral("generatorMenu"));
    // Each entry calls generate with its caption. Entries with an item are registered for lookup
    // by item. An entry without one is kept as m_torquePanelAction, and if there were several, the
    // last would win.
    for (const RangeGenerators::Submenu &submenu : RangeGenerators::menu()) {
        QMenu *sub = m_generatorMenu->addMenu(submenu.caption);
        for (const RangeGenerators::MenuItem &item : submenu.items) {
            const QString caption = item.caption;
            QAction *action = sub->addAction(caption, this, [this, caption] { m_controller.generate(caption); });
            if (item.item) {
                action->setObjectName(generatorActionName(*item.item));
                m_generatorActions[*item.item] = action;
            } else {
                action->setObjectName(QStringLiteral("torquePanelAction"));
                m_torquePanelAction = action;
            }
        }
    }
    // The generator menu is offered only while the controller allows generators.
    connect(m_panel, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_controller.generatorsEnabled())
            m_generatorMenu->popup(m_panel->mapToGlobal(pos));
    });

    connect(m_create, &QPushButton::clicked, &m_controller, &RangesController::create);
    connect(m_change, &QPushButton::clicked, &m_controller, &RangesController::change);
    connect(m_delete, &QPushButton::clicked, &m_controller, &RangesController::remove);
    connect(m_cancel, &QPushButton::clicked, &m_controller, &RangesController::cancel);
    connect(m_addFirst, &QPushButton::clicked, &m_controller, &RangesController::addFirstValue);
    // The panel is at least 440 pixels wide and stays hidden until the controller asks for it.
    m_panel->resize(m_panel->sizeHint().expandedTo(QSize(440, 0)));
    m_panel->hide();
}

void RangesTab::buildTorquePanel()
{
    // Built like the edit panel: a free, background-filled child that stays hidden until the
    // controller's torquePanelVisible turns true. currentTextChanged fires both for typing and for
    // picking an item, so the controller sees every change of the text.
    m_torquePanel = new QGroupBox(QStringLiteral("Bitte geben Sie  die größte Messstufe ein"), this);
    m_torquePanel->setAccessibleName(m_torquePanel->title());
    m_torquePanel->setObjectName(QStringLiteral("torquePanel"));
    m_torquePanel->setAutoFillBackground(true);
    auto *layout = new QGridLayout(m_torquePanel);
    m_torqueList = new QComboBox(m_torquePanel);
    m_torqueList->setEditable(true);
    m_torqueList->setInsertPolicy(QComboBox::NoInsert);
    m_torqueList->addItems(RangesController::torqueChoices());
    m_torqueList->setCurrentIndex(-1);
    m_torqueList->setAccessibleName(QStringLiteral("Größte Messstufe"));
    m_torqueList->setObjectName(QStringLiteral("torqueList"));
    m_class05 = new QPushButton(QStringLiteral("Klasse 0,5"), m_torquePanel);
    m_class05->setObjectName(QStringLiteral("class05Button"));
    m_class13 = new QPushButton(QStringLiteral("Klasse 1 - 3"), m_torquePanel);
    m_class13->setObjectName(QStringLiteral("class13Button"));
    m_torqueClose = new QPushButton(QStringLiteral("X"), m_torquePanel);
    m_torqueClose->setObjectName(QStringLiteral("torqueCloseButton"));
    m_torqueClose->setAccessibleName(QStringLiteral("Schließen"));
    m_torqueClose->setFixedWidth(28);
    layout->addWidget(m_torqueList, 0, 0, 1, 2);
    layout->addWidget(m_torqueClose, 0, 2);
    layout->addWidget(m_class05, 1, 0);
    layout->addWidget(m_class13, 1, 1, 1, 2);
    connect(m_torqueList, &QComboBox::currentTextChanged, &m_controller, &RangesController::setTorqueText);
    connect(m_class05, &QPushButton::clicked, &m_controller, &RangesController::torqueClass05);
    connect(m_class13, &QPushButton::clicked, &m_controller, &RangesController::torqueClass13);
    connect(m_torqueClose, &QPushButton::clicked, &m_controller, &RangesController::closeTorquePanel);
    m_torquePanel->resize(m_torquePanel->sizeHint());
    m_torquePanel->hide();
}

QLineEdit *RangesTab::lineEdit(int index) const
{
    return textEditOf(field(index));
}

// The identifier stays hidden; range and group get room for their texts.
void RangesTab::shapeColumns()
{
    const QSqlRecord record = m_controller.list().model()->record();
    // indexOf gives -1 when the column is missing; then no column matches and none is hidden.
    const int key = record.indexOf(QStringLiteral("ID_Messwerte"));
    for (int c = 0; c < m_grid->model()->columnCount(); ++c)
        m_grid->setColumnHidden(c, c == key);
    // The range and group columns get 140 pixels when present; other columns keep the default of
    // 82.
    for (const char *column : {"Messbereich", "Gruppe"}) {
        const int c = record.indexOf(QLatin1String(column));
        if (c >= 0)
            m_grid->setColumnWidth(c, 140);
    }
}

void RangesTab::listReloaded()
{
    // After a reload the controller's row is selected again, in the range column or in column 0
    // when that column is missing. A row outside the model clears the selection instead.
    m_refreshing = true;
    shapeColumns();
    const int row = m_controller.currentRow();
    QAbstractItemModel *model = m_grid->model();
    if (row >= 0 && row < model->rowCount()) {
        const int column = m_controller.list().model()->record().indexOf(QStringLiteral("Messbereich"));
        const QModelIndex index = model->index(row, qMax(0, column));
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
    } else {
        m_grid->setCurrentIndex(QModelIndex());
    }
    m_refreshing = false;
}

void RangesTab::refresh()
{
    m_refreshing = true;
    const RangesController::Panel &p = m_controller.panel();
    const bool busy = m_controller.busy();
    // This runs only at the moment the panel turns visible. The first time, the panel is put 24
    // pixels right of and 36 pixels below the grid's top-left corner; later it opens where it was
    // last dragged. Raising keeps it above the grid.
    if (p.visible() && !m_panel->isVisible()) {
        if (!m_placed) { // first opening: over the grid; afterwards where the user dragged it
            m_panel->move(m_grid->geometry().topLeft() + QPoint(24, 36));
            m_placed = true;
        }
        m_panel->raise();
    }
    m_panel->setVisible(p.visible());
    m_panel->setTitle(p.visible() ? p.caption : kPanelCaption);
    // A missing text reads as empty. setText only runs when the text differs, so the field the
    // user is typing in keeps its cursor.
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit *edit = lineEdit(i);
        const QString text = p.texts.value(i);
        if (edit->text() != text)
            edit->setText(text);
        m_fields.at(i)->setEnabled(p.fieldsEnabled());
        if (isValueField(i))
            setBackground(edit, m_controller.fieldColour(i));
    }
    m_create->setEnabled(p.createEnabled());
    m_change->setEnabled(p.changeEnabled());
    m_delete->setEnabled(p.deleteEnabled());
    // The add-first-value button follows the generators' permission, not the panel's button
    // states.
    m_addFirst->setEnabled(m_controller.generatorsEnabled());
    // A generator that waits keeps every control of the tab from starting something else.
    m_panel->setEnabled(!busy);
    m_group->setEnabled(!busy);
    m_torquePanel->setEnabled(!busy);
    // The grid has its own enable rule from the controller, separate from busy.
    m_grid->setEnabled(m_controller.gridEnabled());
    if (m_status->text() != m_controller.status()) {
        m_status->setText(m_controller.status());
        m_status->repaint(); // "Bitte warten" shows before the statement runs
    }
    const bool torque = m_controller.torquePanelVisible();
    // The torque panel is placed 8 pixels below the edit panel's bottom-left corner each time it
    // turns visible, not only the first time.
    if (torque && !m_torquePanel->isVisible()) {
        m_torquePanel->move(m_panel->geometry().bottomLeft() + QPoint(0, 8));
        m_torquePanel->raise();
    }
    m_torquePanel->setVisible(torque);
    m_refreshing = false;
}

bool RangesTab::valueKeyRefused(QEvent *event) const
{
    const auto *key = static_cast<QKeyEvent *>(event);
    // A text is refused if any printable character in it is not accepted. Keys without printable
    // text, such as arrows or Backspace, always pass.
    auto refused = [](const QString &text) {
        for (const QChar c : text)
            if (c.isPrint() && !RangesController::acceptsValueKey(c))
                return true;
        return false;
    };
    // Pasting is typing too: only digits and commas come in.
    if (key->matches(QKeySequence::Paste))
        return refused(QGuiApplication::clipboard()->text());
    return refused(key->text());
}

bool RangesTab::eventFilter(QObject *watched, QEvent *event)
{
    // A left click on the filter label shows all ranges. Returning false lets the label still get
    // the click.
    if (watched == m_filterLabel && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_controller.showAll();
        return false;
    }
    // For a value field, a refused KeyPress is swallowed. ShortcutOverride is answered with false,
    // so shortcuts behave as usual and only the KeyPress that follows is checked. Other watched
    // objects go to the base filter.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        for (int n = RangesController::Value1; n <= RangesController::Value10; ++n)
            if (watched == m_fields.value(n))
                return event->type() == QEvent::KeyPress && valueKeyRefused(event);
    }
    return QWidget::eventFilter(watched, event);
}
