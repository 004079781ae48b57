/*
 * Builds the page for composing one instrument record step by step, and mirrors an
 * InstrumentEditController's draft into its widgets. The constructor lays out three columns: the
 * step and action buttons with the status line; the draft's group boxes, each beside a StatusLamp;
 * and a stacked widget that holds either the help text or the selection grid. bind must come
 * before anything else works. It wires buttons and fields to the controller, and it makes refresh
 * redraw every widget from the draft whenever the controller emits changed or the range list's
 * filter changes. User edits reach the draft only through the connected lambdas, which skip
 * updates while m_refreshing is set, so that refresh's own setters are not written back.
 */
#include "instruments/ui/InstrumentEditPage.h"

#include "common/ui/Accessibility.h"
#include "common/ui/HelpButton.h"
#include "common/ui/SettingsBinding.h"

#include "common/ui/StatusLamp.h"
#include "instruments/InstrumentEditController.h"
#include "masterdata/RangeList.h"
#include "masterdata/ui/RangeFilterMenu.h"
#include "common/ui/GridKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using Step = InstrumentEditController::Step;

namespace {

// Shown on page 0 of the stack, in place of the grid, while the controller reports helpVisible.
const char *const kHelpText =
    "Neues  Werkzeug anlegen.\n\n"
    "1. WERKZEUG: das Messwerkzeug wählen und oben im roten Feld die Nummer der Kennung eintragen.\n"
    "2. BESITZER: den Anwender oder die Abteilung wählen.\n"
    "3. LAGERORT: Lagerort und Lagerfach wählen.\n"
    "4. STATUS: den Prüfstatus wählen, Datum und Prüfintervall einstellen.\n"
    "5. MESSBEREICH: den Messbereich mit seinen Prüfwerten wählen.\n"
    "6. NEU ANLEGEN: den Datensatz speichern.";

// Fields are read only by default because most draft values come from choosing a row in the
// selection grid; only the number and the remark are typed (readOnly false).
QLineEdit *field(const QString &name, QWidget *parent, bool readOnly = true)
{
    auto *edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setReadOnly(readOnly);
    return edit;
}

// A date picker that can also show "no date": its lowest date stands for a date that is missing
// (a record whose stored date is empty or unreadable) and shows as an empty field.
QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setAccessibleName(name);
    // The special value text is displayed exactly when the date equals minimumDate(), which is how
    // a missing date appears as a blank field.
    picker->setSpecialValueText(QStringLiteral(" "));
    return picker;
}

// The picker's date as the draft takes it: nothing while it shows "no date".
QDate pickedDate(const QDateEdit *picker, const QDate &date)
{
    // Maps the minimum date to an invalid QDate and passes every other date through unchanged;
    // showDate does the reverse, so the two must use the same minimum.
    return date == picker->minimumDate() ? QDate() : date;
}

// Shows a draft date; a missing one as an empty, marked field that asks for a date.
void showDate(QDateEdit *picker, const QDate &date)
{
    const bool missing = !date.isValid();
    // An invalid draft date is stored in the widget as its minimum, so the blank special text
    // shows; a valid date clears the red style and the description again.
    picker->setDate(missing ? picker->minimumDate() : date);
    picker->setStyleSheet(missing ? QStringLiteral("QDateEdit { background-color: #FF0000; }") : QString());
    picker->setAccessibleDescription(missing ? QStringLiteral("Kein gültiges Datum gespeichert, bitte Datum einstellen")
                                             : QString());
}

// A picker that shows "no date" opens its calendar at today's month, not at its lowest date.
class CalendarAtToday final : public QObject {
public:
    // Parented to the picker, so it is deleted with it and needs no pointer kept by the page; the
    // filter watches the picker's calendar popup, not the picker.
    explicit CalendarAtToday(QDateEdit *picker) : QObject(picker), m_picker(picker)
    {
        picker->calendarWidget()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Checked on every showing of the popup, and only while the picker displays "no date"; a
        // real date leaves the calendar at that date's month.
        if (event->type() == QEvent::Show && m_picker->date() == m_picker->minimumDate()) {
            const QDate today = QDate::currentDate();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        // The event is passed on, never consumed, so the calendar still shows normally.
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit *m_picker;
};

} // namespace

InstrumentEditPage::InstrumentEditPage(QWidget *parent) : QWidget(parent)
{
    auto *columns = new QHBoxLayout(this);

    // Steps.
    auto *steps = new QVBoxLayout;
    // Entries are in Step order: bind and eventFilter turn index i into Step(i), so reordering
    // this table changes which step a button starts.
    const struct {
        const char *caption;
        const char *name;
    } stepButtons[] = {{"1. WERKZEUG", "kindStepButton"},
                       {"2.  BESITZER", "holderStepButton"},
                       {"3. LAGERORT", "placeStepButton"},
                       {"4. STATUS", "stateStepButton"},
                       {"5. MESSBEREICH", "rangeStepButton"}};
    // The loop is bounded by m_stepButtons (five), so the table must keep at least five entries.
    for (size_t i = 0; i < m_stepButtons.size(); ++i) {
        m_stepButtons[i] = new QPushButton(QString::fromUtf8(stepButtons[i].caption), this);
        m_stepButtons[i]->setObjectName(QString::fromUtf8(stepButtons[i].name));
        steps->addWidget(m_stepButtons[i]);
    }
    m_addressButton = new QPushButton(QStringLiteral("? Rep.Adresse   "), this);
    m_addressButton->setObjectName(QStringLiteral("addressButton"));
    m_addressButton->setToolTip(QStringLiteral("Reparaturadresse fäll das Messw. defekt ist"));
    m_chooseRecord = new QPushButton(QStringLiteral("DATENSATZ -AUSWÄHLEN   "), this);
    m_chooseRecord->setObjectName(QStringLiteral("chooseRecordButton"));
    m_chooseRecord->setToolTip(QStringLiteral("Datensatz ändern. -->Bitte machen Sie die Vorauswahl in der Übersicht."));
    m_cancelChange = new QPushButton(QStringLiteral("X"), this);
    m_cancelChange->setObjectName(QStringLiteral("cancelChangeButton"));
    m_cancelChange->setToolTip(QStringLiteral("Ändern abbrechen"));
    m_cancelChange->setAccessibleName(QStringLiteral("Ändern abbrechen"));
    m_storeNew = new QPushButton(QStringLiteral("6. NEU ANLEGEN"), this);
    m_storeNew->setObjectName(QStringLiteral("storeNewButton"));
    m_storeChange = new QPushButton(QStringLiteral("6. DATENSATZ  ÄNDERN"), this);
    m_storeChange->setObjectName(QStringLiteral("storeChangeButton"));
    // Starts disabled; refresh later enables exactly one of the two store buttons according to the
    // controller's mode.
    m_storeChange->setEnabled(false);
    for (auto *b : {m_addressButton, m_chooseRecord, m_cancelChange, m_storeNew, m_storeChange})
        steps->addWidget(b);
    // Beside the steps: the page's help text in place of the grid, and the topic on the steps.
    m_stepsHelp = new HelpButton(QStringLiteral("Hilfe"), 132, QStringLiteral("stepsHelpButton"), this);
    steps->addWidget(m_stepsHelp);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(150);
    m_status->setAccessibleName(QStringLiteral("Statuszeile"));
    m_status->setObjectName(QStringLiteral("statusLine"));
    steps->addWidget(m_status);
    steps->addStretch();
    columns->addLayout(steps);

    // The draft.
    auto *draft = new QVBoxLayout;
    // Puts a lamp left of a group box. Its caption counts from one (step 0 gives "Schritt 1"), and
    // it is filtered by the page so that a mouse press on it starts that step.
    auto lampFor = [this](int step, QGroupBox *group) {
        auto *row = new QHBoxLayout;
        m_lamps[size_t(step)] = new StatusLamp(QStringLiteral("Schritt %1").arg(step + 1), this);
        m_lamps[size_t(step)]->setToolTip(QStringLiteral("Grün Daten wurden bearbeitet  >Klick"));
        m_lamps[size_t(step)]->installEventFilter(this);
        row->addWidget(m_lamps[size_t(step)], 0, Qt::AlignTop);
        row->addWidget(group, 1);
        return row;
    };
    auto *kind = new QGroupBox(QStringLiteral("Werkzeug - Kennung"), this);
    auto *kindForm = new QGridLayout(kind);
    m_kindId = new QLabel(QStringLiteral("x"), kind);
    m_kindName = field(QStringLiteral("Werkzeugname"), kind);
    m_kindCode = field(QStringLiteral("Typ"), kind);
    m_kindCode->setText(QStringLiteral("TYP"));
    m_kindCode->setMaximumWidth(60);
    m_number = field(QStringLiteral("Nummer"), kind, false);
    m_number->setObjectName(QStringLiteral("numberField"));
    // Up to 15 characters; the field also passes its key presses through the page's eventFilter,
    // which clears the red marking.
    m_number->setMaxLength(15);
    m_number->setMaximumWidth(90);
    m_number->installEventFilter(this);
    m_zeroFill = new QCheckBox(QStringLiteral("0000"), kind);
    m_zeroFill->setObjectName(QStringLiteral("zeroFillBox"));
    // Checked at start only until the first refresh, which sets the box from draft().zeroFill.
    m_zeroFill->setChecked(true);
    m_zeroFill->setToolTip(QStringLiteral("Kennung  mit  > 4 Stellen verwenden"));
    m_checkIdentifier = new QPushButton(QStringLiteral(" ?"), kind);
    m_checkIdentifier->setObjectName(QStringLiteral("checkIdentifierButton"));
    m_checkIdentifier->setAccessibleName(QStringLiteral("Kennung prüfen"));
    m_remark = field(QStringLiteral("Bemerkung"), kind, false);
    m_remark->setObjectName(QStringLiteral("remarkField"));
    m_remark->setMaxLength(200);
    kindForm->addWidget(m_kindId, 0, 0);
    kindForm->addWidget(m_kindName, 0, 1, 1, 4);
    kindForm->addWidget(m_kindCode, 1, 0);
    kindForm->addWidget(m_number, 1, 1);
    kindForm->addWidget(m_zeroFill, 1, 2);
    kindForm->addWidget(m_checkIdentifier, 1, 3);
    kindForm->addWidget(new HelpButton(QStringLiteral("Hilfe"), 103, QStringLiteral("identifierHelpButton"), kind), 1, 4);
    kindForm->addWidget(new QLabel(QStringLiteral("Bemerkung"), kind), 2, 0);
    kindForm->addWidget(m_remark, 2, 1, 1, 4);
    draft->addLayout(lampFor(0, kind));

    auto *holder = new QGroupBox(QStringLiteral("Anwender / Konjugiert"), this);
    auto *holderForm = new QGridLayout(holder);
    m_holderId = new QLabel(QStringLiteral("x"), holder);
    m_holderFirst = field(QStringLiteral("Name 1"), holder);
    m_holderSecond = field(QStringLiteral("Name 2"), holder);
    m_staffNumber = field(QStringLiteral("Personalnr."), holder);
    holderForm->addWidget(m_holderId, 0, 0);
    holderForm->addWidget(m_holderFirst, 0, 1);
    holderForm->addWidget(m_holderSecond, 0, 2);
    holderForm->addWidget(m_staffNumber, 0, 3);
    draft->addLayout(lampFor(1, holder));

    auto *place = new QGroupBox(QStringLiteral("Lagerort"), this);
    auto *placeForm = new QGridLayout(place);
    m_placeId = new QLabel(QStringLiteral("x"), place);
    m_place = field(QStringLiteral("Lagerort"), place);
    m_compartment = field(QStringLiteral("Lagerfach"), place);
    placeForm->addWidget(m_placeId, 0, 0);
    placeForm->addWidget(m_place, 0, 1);
    placeForm->addWidget(m_compartment, 0, 2);
    draft->addLayout(lampFor(2, place));

    auto *state = new QGroupBox(QStringLiteral("Status"), this);
    auto *stateForm = new QGridLayout(state);
    m_stateId = new QLabel(QStringLiteral("x"), state);
    m_state = field(QStringLiteral("Zustand"), state);
    m_interval = new QComboBox(state);
    m_interval->setAccessibleName(QStringLiteral("Prüfintervall"));
    m_interval->setObjectName(QStringLiteral("intervalField"));
    m_interval->addItems(InstrumentEditController::intervalChoices());
    // A starting choice; refresh replaces it with the draft's interval as soon as the page is
    // bound.
    m_interval->setCurrentText(QStringLiteral("12"));
    m_lastInspection = datePicker(QStringLiteral("Überprüft am"), state);
    m_lastInspection->setObjectName(QStringLiteral("inspectionDate"));
    m_lastInspection->setToolTip(QStringLiteral("Datum dient beim Anlegen  zur als Platzhalter."));
    m_firstInspection = datePicker(QStringLiteral("Erste Prüfung am"), state);
    m_firstInspection->setObjectName(QStringLiteral("firstInspectionDate"));
    // Neither helper is kept in a member: each lives as a child of its picker.
    new CalendarAtToday(m_lastInspection);
    new CalendarAtToday(m_firstInspection);
    m_addressId = new QLabel(QStringLiteral("0"), state);
    m_addressId->setAccessibleName(QStringLiteral("Rep. Adresse"));
    stateForm->addWidget(m_stateId, 0, 0);
    stateForm->addWidget(m_state, 0, 1);
    stateForm->addWidget(new QLabel(QStringLiteral("Prüfintervall"), state), 0, 2);
    stateForm->addWidget(m_interval, 0, 3);
    stateForm->addWidget(new QLabel(QStringLiteral("Überprüft am"), state), 1, 0);
    stateForm->addWidget(m_lastInspection, 1, 1);
    stateForm->addWidget(new QLabel(QStringLiteral("Erste Prüfung am"), state), 1, 2);
    stateForm->addWidget(m_firstInspection, 1, 3);
    stateForm->addWidget(new QLabel(QStringLiteral("Rep. Adresse"), state), 2, 0);
    stateForm->addWidget(m_addressId, 2, 1);
    draft->addLayout(lampFor(3, state));

    auto *range = new QGroupBox(QStringLiteral("Messbereich"), this);
    auto *rangeForm = new QGridLayout(range);
    m_rangeId = new QLabel(QStringLiteral("x"), range);
    m_range = field(QStringLiteral("Messbereich"), range);
    rangeForm->addWidget(m_rangeId, 0, 0);
    rangeForm->addWidget(m_range, 0, 1, 1, 4);
    rangeForm->addWidget(new QLabel(QStringLiteral("Prüfwerte 1  bis 10"), range), 1, 0, 1, 5);
    // Ten value fields in two rows of five: value i goes to row 2 + i/5, column i%5, so value 8 (i
    // = 7) lands at row 3, column 2.
    for (int i = 0; i < 10; ++i) {
        m_values[size_t(i)] = field(QStringLiteral("Prüfwert %1").arg(i + 1), range);
        rangeForm->addWidget(m_values[size_t(i)], 2 + i / 5, i % 5);
    }
    m_tolerance = field(QStringLiteral("Zulässige Toleranz"), range);
    // The tolerance sits on row 4, below the two rows of values.
    rangeForm->addWidget(new QLabel(QStringLiteral("Zulässige Toleranz"), range), 4, 0, 1, 2);
    rangeForm->addWidget(m_tolerance, 4, 2, 1, 3);
    draft->addLayout(lampFor(4, range));

    auto *filterRow = new QHBoxLayout;
    m_filter = new QComboBox(this);
    m_filter->setEditable(true);
    m_filter->setAccessibleName(QStringLiteral("Gruppenfilter"));
    m_filter->setObjectName(QStringLiteral("groupFilterField"));
    // The empty strings give blank entries between the groups of units in the drop-down list.
    m_filter->addItems({"mm", "cm", "zoll", "", "dm³", "dm³/min", "min-1", "rpm", "", "0,1", "0,2", "0,5", "0,01", "0,02",
                        "0,05", "0,001", "0,002", "0,005", "", "Digital", "Nonius", "", "N", "Nm", "Newton", "", "bar",
                        "psi", "", "kg", "mg"});
    m_filter->setCurrentText(QStringLiteral("mm"));
    // The filter field and its button stay disabled until refresh enables them by the controller's
    // filterEnabled.
    m_filter->setEnabled(false);
    m_filterButton = new QPushButton(QStringLiteral("Messweitenfilter"), this);
    m_filterButton->setObjectName(QStringLiteral("rangeFilterButton"));
    m_filterButton->setEnabled(false);
    m_autoFilter = new QCheckBox(QStringLiteral("Messweiten automatisch"), this);
    m_autoFilter->setObjectName(QStringLiteral("autoFilterBox"));
    filterRow->addWidget(m_filter);
    filterRow->addWidget(m_filterButton);
    filterRow->addWidget(m_autoFilter);
    filterRow->addStretch();
    filterRow->addWidget(new HelpButton(QStringLiteral("Hilfe"), 133, QStringLiteral("changeHelpButton"), this));
    draft->addLayout(filterRow);
    draft->addStretch();
    columns->addLayout(draft, 2);

    // Selection grid and help text share one place.
    m_stack = new QStackedWidget(this);
    // Page order matters: refresh selects index 0 for the help text and index 1 for the grid.
    auto *help = new QLabel(QString::fromUtf8(kHelpText), m_stack);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_grid = new QTableView(m_stack);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Auswahl"));
    m_grid->setObjectName(QStringLiteral("selectionGrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setResizeContentsPrecision(100); // columns sized by the first rows
    m_stack->addWidget(help);
    m_stack->addWidget(m_grid);
    // The list takes the room the draft leaves (no fixed minimum: one wider than the fonts allow
    // at the designed size would widen the window).
    columns->addWidget(m_stack, 3);
}

// Stores the controller and the range list and makes all connections; each call adds another full
// set of connections.
void InstrumentEditPage::bind(InstrumentEditController *controller, RangeList *ranges)
{
    m_controller = controller;
    m_ranges = ranges;
    // Button i starts Step(i), using the same index as the lamps.
    for (size_t i = 0; i < m_stepButtons.size(); ++i)
        connect(m_stepButtons[i], &QPushButton::clicked, controller,
                [controller, i] { controller->startStep(static_cast<Step>(i)); });
    connect(m_addressButton, &QPushButton::clicked, controller, &InstrumentEditController::chooseAddress);
    connect(m_chooseRecord, &QPushButton::clicked, controller, &InstrumentEditController::chooseInstrument);
    connect(m_cancelChange, &QPushButton::clicked, controller, &InstrumentEditController::cancelChange);
    connect(m_stepsHelp, &QPushButton::clicked, controller, &InstrumentEditController::showHelpText);
    connect(m_storeNew, &QPushButton::clicked, controller, &InstrumentEditController::store);
    connect(m_storeChange, &QPushButton::clicked, controller, &InstrumentEditController::store);
    // " ?" and Enter in the number field check the identifier.
    connect(m_checkIdentifier, &QPushButton::clicked, controller, [controller] { controller->checkIdentifier(); });
    connect(m_number, &QLineEdit::textEdited, controller, &InstrumentEditController::numberTyped);
    connect(m_number, &QLineEdit::returnPressed, controller, [controller] { controller->checkIdentifier(); });
    // These two lambdas write straight into the draft without a refresh; textEdited fires only for
    // typing, so refresh's setText on the remark is not written back.
    connect(m_zeroFill, &QCheckBox::toggled, this, [this](bool on) { m_controller->draft().zeroFill = on; });
    connect(m_remark, &QLineEdit::textEdited, this, [this](const QString &t) { m_controller->draft().remark = t; });
    // currentTextChanged also fires when refresh removes, adds or selects entries, hence the
    // m_refreshing guard.
    connect(m_interval, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_refreshing)
            m_controller->draft().interval = t;
    });
    // dateChanged also fires for refresh's setDate calls, hence the guard. After a pick the draft
    // takes the date (blank for the minimum) and showDate sets the same date again, so only the
    // red marking and description change.
    connect(m_lastInspection, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_refreshing)
            return;
        m_controller->draft().lastInspection = pickedDate(m_lastInspection, d);
        showDate(m_lastInspection, m_controller->draft().lastInspection);
    });
    connect(m_firstInspection, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (m_refreshing)
            return;
        m_controller->draft().firstInspection = pickedDate(m_firstInspection, d);
        showDate(m_firstInspection, m_controller->draft().firstInspection);
    });
    // Typing or choosing a unit goes to the controller; refresh blocks this signal while it writes
    // the controller's text back.
    connect(m_filter, &QComboBox::currentTextChanged, controller, &InstrumentEditController::setFilterText);
    connect(m_filterButton, &QPushButton::clicked, controller, &InstrumentEditController::rangeFilter);
    connect(m_autoFilter, &QCheckBox::toggled, controller, &InstrumentEditController::setAutoFilter);
    // toggled fires only on a change, so the starting state of the check box is passed once here.
    controller->setAutoFilter(m_autoFilter->isChecked());
    // A click and an activation (such as Enter on a row) both choose the row under the index.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) { m_controller->chooseRow(index.row()); });
    connect(m_grid, &QTableView::activated, this, [this](const QModelIndex &index) { m_controller->chooseRow(index.row()); });
    auto *menu = new RangeFilterMenu(*ranges, this);
    // The selection grid shows the group filter menu while it lists the measuring ranges.
    menu->attachTo(m_grid, [this] { return m_controller->list() == InstrumentEditController::List::Ranges; });
    connect(controller, &InstrumentEditController::changed, this, &InstrumentEditPage::refresh);
    connect(ranges, &RangeList::filterChanged, this, &InstrumentEditPage::refresh);
    // Selects the requested row only while the grid shows the measuring ranges; in any other list
    // that row number would point at a different record.
    connect(ranges, &RangeList::currentRowRequested, this, [this](int row) {
        if (m_controller->list() == InstrumentEditController::List::Ranges)
            m_grid->selectRow(row);
    });
    // The first refresh fills every widget from the draft. Setting today afterwards, outside
    // refresh, lets the dateChanged handler store today in draft().lastInspection; done before
    // refresh, it would be overwritten by the draft's own date.
    refresh();
    // The inspection date starts as today.
    m_lastInspection->setDate(QDate::currentDate());
}

// Does nothing until bind has set the controller. A press on lamp n starts step n, and the event
// is still passed on unconsumed.
bool InstrumentEditPage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_controller) {
        for (int i = 0; i < 5; ++i) {
            if (watched == m_lamps[size_t(i)] && event->type() == QEvent::MouseButtonPress)
                m_controller->startStep(static_cast<Step>(i));
        }
        if (watched == m_number && event->type() == QEvent::KeyPress)
            m_number->setStyleSheet(QString()); // any key colours the field white again
    }
    return QWidget::eventFilter(watched, event);
}

// Redraws the whole page from the controller; before bind it returns at once.
void InstrumentEditPage::refresh()
{
    if (!m_controller)
        return;
    // Set for the whole redraw so that signals raised by the setters below are not taken as user
    // edits.
    m_refreshing = true;
    const auto &d = m_controller->draft();
    m_kindId->setText(d.kindId);
    m_kindName->setText(d.kindName);
    m_kindCode->setText(d.kindCode);
    // Text is only replaced when it differs, because QLineEdit::setText moves the cursor to the
    // end and would disturb typing in the number or remark.
    if (m_number->text() != d.number)
        m_number->setText(d.number);
    // Reapplies the red marking whenever the controller asks for it, including after eventFilter
    // cleared it on a key press.
    m_number->setStyleSheet(m_controller->numberFieldRed() ? QStringLiteral("background-color: #FF0000;") : QString());
    m_zeroFill->setChecked(d.zeroFill);
    if (m_remark->text() != d.remark)
        m_remark->setText(d.remark);
    m_holderId->setText(d.holderId);
    m_holderFirst->setText(d.holderFirst);
    m_holderSecond->setText(d.holderSecond);
    m_staffNumber->setText(d.staffNumber);
    m_placeId->setText(d.placeId);
    m_place->setText(d.place);
    m_compartment->setText(d.compartment);
    m_stateId->setText(d.stateId);
    m_state->setText(d.state);
    // A loaded record may hold an interval this list does not offer (the overview allows 36, 30,
    // 5 and 4): it is shown as an extra entry, so that the field shows what would be stored.
    const QStringList choices = InstrumentEditController::intervalChoices();
    // At most one extra entry exists, at index choices.size(). It is removed first and added again
    // only if the draft's interval is not offered: a loaded "36" is appended and selected, and a
    // later draft with an offered interval leaves the list at its plain choices. An empty interval
    // that is not among the choices also becomes an entry.
    while (m_interval->count() > choices.size())
        m_interval->removeItem(choices.size());
    if (!choices.contains(d.interval))
        m_interval->addItem(d.interval);
    m_interval->setCurrentText(d.interval);
    showDate(m_lastInspection, d.lastInspection);
    showDate(m_firstInspection, d.firstInspection);
    m_addressId->setText(d.addressId);
    m_rangeId->setText(d.rangeId);
    m_range->setText(d.range);
    for (int i = 0; i < 10; ++i)
        m_values[size_t(i)]->setText(d.values[size_t(i)]);
    m_tolerance->setText(d.tolerance);
    for (int i = 0; i < 5; ++i)
        m_lamps[size_t(i)]->setState(m_controller->lamp(static_cast<Step>(i)));
    Accessibility::showStatusText(m_status, m_controller->statusLine());
    // In New mode only "6. NEU ANLEGEN" can store; in any other mode only "6. DATENSATZ ÄNDERN"
    // can.
    const bool newMode = m_controller->mode() == InstrumentEditController::Mode::New;
    m_storeNew->setEnabled(newMode);
    m_storeChange->setEnabled(!newMode);
    m_filter->setEnabled(m_controller->filterEnabled());
    m_filterButton->setEnabled(m_controller->filterEnabled());
    // The blocker keeps setFilterText from being called back with the very text just read from the
    // controller.
    if (m_filter->currentText() != m_controller->filterText()) {
        const QSignalBlocker block(m_filter);
        m_filter->setCurrentText(m_controller->filterText());
    }
    QAbstractItemModel *model = m_controller->listModel();
    m_stack->setCurrentIndex(m_controller->helpVisible() ? 0 : 1);
    // Worked out before setModel replaces the model: a new list is either another model or the
    // same model now holding a different list.
    const bool newList = m_grid->model() != model || m_shownList != int(m_controller->list());
    if (m_grid->model() != model) {
        // The old model's modelReset is cut off from the grid first, so a model no longer shown
        // cannot resize the grid's columns.
        if (m_grid->model())
            disconnect(m_grid->model(), &QAbstractItemModel::modelReset, m_grid, nullptr);
        m_grid->setModel(model);
        // A list read again (another filter, another step) gets its columns sized anew.
        if (model)
            connect(model, &QAbstractItemModel::modelReset, m_grid, &QTableView::resizeColumnsToContents);
    }
    m_shownList = int(m_controller->list());
    if (model) {
        // The internal identifier is not shown; the names get the room.
        const QString key = m_controller->keyColumn();
        // Every column is shown again except the one whose header equals keyColumn, which also
        // clears the hiding left from the previous list.
        for (int c = 0; c < model->columnCount(); ++c)
            m_grid->setColumnHidden(c, model->headerData(c, Qt::Horizontal).toString() == key);
        // Columns are sized only for a new list, so repeated refreshes of the same list keep the
        // widths unchanged.
        if (newList)
            m_grid->resizeColumnsToContents();
    }
    m_refreshing = false;
}

// Keeps "Messweiten automatisch" in step with the stored automaticRanges setting.
void InstrumentEditPage::bindSettings(Settings &settings)
{
    SettingsBinding::bindSwitch(m_autoFilter, settings, &Settings::automaticRanges, &Settings::setAutomaticRanges);
}
