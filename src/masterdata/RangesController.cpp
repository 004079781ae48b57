/*
 * Drives the tab "Messgrößen": a current row over the shared RangeList model, the state of the
 * entry panel, and the edits written through MasterTableStore. openCreate, openChange and
 * openDelete fill the panel; create, change and remove write the row, then cancel closes the
 * panel, reloads the list at the remembered identifier and emits instrumentViewStale. The
 * generators run in RangeGenerators with this controller as their Host: they read and write panel
 * texts, highlight a field and pause through the view's waiter, and m_busy blocks edits, buttons
 * and the grid during that pause. m_reloading makes listChangedElsewhere ignore the filterChanged
 * signals caused by the controller's own reloads, so the row it picks is kept.
 */
#include "masterdata/RangesController.h"

#include "masterdata/RangeList.h"
#include "register/RegisterData.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// The table and key column used by the store and by the identifier look-ups in the model.
const QString kTable = QStringLiteral("Prüfwerte");
const QString kKey = QStringLiteral("ID_Messwerte");

// An empty text as the engine should store it: '' and not NULL (a null QString binds as NULL).
QStringList storable(QStringList texts)
{
    for (QString &t : texts)
        if (t.isNull())
            t = QStringLiteral("");
    return texts;
}

QStringList emptyTexts()
{
    // Thirteen empty, non-null texts, one per panel field, so indexing by any field index stays in
    // range.
    return QStringList(RangeGenerators::FieldCount, QStringLiteral(""));
}

} // namespace

RangesController::RangesController(RegisterData &data, RangeList &ranges, const Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_ranges(ranges), m_session(session), m_prompter(prompter), m_status(idleStatus())
{
    m_panel.texts = emptyTexts();
    connect(&m_ranges, &RangeList::filterChanged, this, &RangesController::listChangedElsewhere);
    // Comes from a "Neue Gruppe" jump; setCurrentRow turns a row outside the model into -1.
    connect(&m_ranges, &RangeList::currentRowRequested, this, [this](int row) {
        setCurrentRow(row);
        emit listReloaded();
    });
    // When the followed data changes, any open panel or torque panel closes, the current row is
    // dropped and the grid redraws.
    m_data.follow(this, {}, [this] {
        if (m_panel.visible() || m_torquePanel)
            closePanel();
        m_currentRow = -1;
        emit changed();
        emit listReloaded();
    });
    // Starts at row 0 only when the list already holds rows.
    if (m_ranges.model()->rowCount() > 0)
        m_currentRow = 0;
}

RangesController::~RangesController() = default;

MasterTable RangesController::table()
{
    // The column order equals the field index: Messbereich 0, Prüfwert 1 to 10 at 1 to 10,
    // Toleranz 11, Gruppe 12. fields() relies on this when it indexes columns with Range, n,
    // Tolerance and Group.
    QStringList columns{QStringLiteral("Messbereich")};
    for (int n = 1; n <= 10; ++n)
        columns << QStringLiteral("Prüfwert %1").arg(n);
    columns << QStringLiteral("Toleranz") << QStringLiteral("Gruppe");
    return MasterTable{kTable, kKey, IdCounter::Counter::Pruefwerte, columns};
}

const QList<RangesController::Field> &RangesController::fields()
{
    static const QList<Field> list = [] {
        const QStringList columns = table().columns;
        const QStringList labels{QStringLiteral("Prüfwert 1 "), QStringLiteral("Prüfwert 2 "), QStringLiteral("Prüfwert 3 "),
                                 QStringLiteral("  4"),         QStringLiteral("I   5"),       QStringLiteral("T  6"),
                                 QStringLiteral("7"),           QStringLiteral("8"),           QStringLiteral("9"),
                                 QStringLiteral("10")};
        QList<Field> f;
        f << Field(columns.at(Range), QStringLiteral("Messbereich"), 20, false, true, rangeChoices());
        // Only "Anlegen" puts "." into an empty test value 1; "Ändern" stores it empty.
        for (int n = 1; n <= 10; ++n)
            f << Field(columns.at(n), labels.at(n - 1), 15, n == 1);
        f << Field(columns.at(Tolerance), QStringLiteral("Prüftoleranz"), 15, false, true, toleranceChoices());
        f << Field(columns.at(Group), QStringLiteral("Gruppe"), 20, false, true, groupChoices());
        return f;
    }();
    return list;
}

QString RangesController::changeWarning()
{
    return QStringLiteral("Achtung\n\nDas Ändern der Werte beeinflusst die  Messwerte \nfür die zugeordneten Werkzeuge aus der "
                          "Haupttabelle.\n");
}

QStringList RangesController::rangeChoices()
{
    QStringList list{QStringLiteral("- MESSSCHIEBER -  ABC"), QStringLiteral("0 - 15  0,05")};
    // Caliper ranges run 0 - 25 to 0 - 200 in steps of 25, eight entries after "0 - 15  0,05".
    for (int end = 25; end <= 200; end += 25)
        list << QStringLiteral("0 - %1  0,05").arg(end);
    list << QStringLiteral("- BÜGELSCHRAUBE - ");
    // Yields "0 - 25  0,01" up to "175 - 200  0,01".
    for (int start = 0; start < 200; start += 25)
        list << QStringLiteral("%1 - %2  0,01").arg(start).arg(start + 25);
    list << QStringLiteral("- MESSUHR - ");
    for (int end : {5, 10, 15, 20})
        list << QStringLiteral("0 - %1  0,01").arg(end);
    for (int end : {5, 10, 15})
        list << QStringLiteral("0 - %1  0,001").arg(end);
    list << QStringLiteral("- DREHMOMENT-");
    const QList<std::pair<const char *, int>> torques{{"2,5", 2}, {"5", 2},   {"10", 2},  {"20", 5},  {"30", 5},
                                                      {"40", 5},  {"60", 10}, {"70", 10}, {"80", 10}, {"90", 10},
                                                      {"100", 10}, {"120", 10}, {"140", 10}, {"150", 10}};
    // Each pair is an upper end and a resolution; for example {"20", 5} gives "0 - 20  5".
    for (const auto &[top, resolution] : torques)
        list << QStringLiteral("0 - %1  %2").arg(QLatin1String(top)).arg(resolution);
    list << QStringLiteral("- DRUCKMESSER-");
    for (int end : {5, 7, 10, 12, 15, 20, 25, 30, 40})
        list << QStringLiteral("0 - %1  0,1").arg(end);
    for (int end : {50, 100, 150, 200, 250})
        list << QStringLiteral("0 - %1  0,5").arg(end);
    return list;
}

QStringList RangesController::toleranceChoices()
{
    QStringList list{QStringLiteral("Zulässige Messtoleranz"), QStringLiteral("Bitte nur mm, µm, %, °C,"),
                     QStringLiteral("oder ohne bezeichnung."), QStringLiteral("% v.E. = vom Endwert"),
                     QStringLiteral("% v.M. = vom Messwert")};
    for (int um = 3; um <= 15; ++um) // micrometers
        list << QStringLiteral("%1 µm").arg(um);
    for (int um = 3; um <= 11; ++um)
        list << QStringLiteral("0,%1 mm").arg(um, 3, 10, QLatin1Char('0'));
    for (int um = 20; um <= 90; um += 10) // calipers
        list << QStringLiteral("%1 µm").arg(um);
    for (int percent : {4, 5, 6, 7, 8, 10}) // torque wrenches, of the measured value
        list << QStringLiteral("%1 %").arg(percent);
    for (const char *cls : {"0,75", "1", "1,6", "2", "2,5"}) // pressure gauges, of the full-scale value
        list << QStringLiteral("%1 % v.E.").arg(QLatin1String(cls));
    return list;
}

QStringList RangesController::groupChoices()
{
    QStringList list{QStringLiteral("Passen Sie die Werte"), QStringLiteral("manuell an, falls diese "),
                     QStringLiteral("nich passen."), QStringLiteral("- Werte nach der kleinsten "),
                     QStringLiteral("  Messeinheit auswählen -")};
    // Appends the heading, then each step followed by a space and the unit; for example "0,05"
    // with "mm" gives "0,05 mm".
    auto section = [&list](const QString &heading, const QStringList &steps, const QString &unit) {
        list << heading;
        for (const QString &step : steps)
            list << step + QLatin1Char(' ') + unit;
    };
    section(QStringLiteral("- Messschieber, Mikrometer -"), {"1,00", "0,50", "0,10", "0,05", "0,005", "0,001"},
            QStringLiteral("mm"));
    section(QStringLiteral("- Druckmesser -"), {"0,01", "0,5", "1,0", "2,0", "5,0", "10,0"}, QStringLiteral("Bar"));
    section(QStringLiteral("- Drehmoment -"), {"0,01", "0,05", "0,5", "1,0", "2,0", "2,5", "5,0", "10", "20", "50"},
            QStringLiteral("Nm"));
    section(QStringLiteral("- Durchfluss -"), {"0,05", "0,1", "0,2", "0,5"}, QStringLiteral("dm³/min"));
    section(QStringLiteral("- Temperatur -"), {"0,01", "0,1", "0,5", "1,0", "5,0"}, QStringLiteral("°C"));
    section(QStringLiteral("- Strom -"), {"0,01", "0,1", "1,0"}, QStringLiteral("Ampere"));
    section(QStringLiteral("- Spannung -"), {"0,01", "0,1", "1"}, QStringLiteral("Volt"));
    section(QStringLiteral("- Widerstand -"), {"0,0001", "0,001", "0,01", "0,1", "1,0"}, QStringLiteral("Ohm"));
    return list;
}

QStringList RangesController::torqueChoices()
{
    return {"5", "10", "15", "20", "30", "40", "50", "70", "80", "100", "120", "160"};
}

bool RangesController::acceptsValueKey(QChar c)
{
    // Backspace passes, so deleting still works; a minus sign and a dot are refused.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('\b');
}

MasterTableStore RangesController::store() const
{
    return MasterTableStore(m_data.db(), table());
}

bool RangesController::mayChange() const
{
    // Edits need the rights m_data grants for this session and are refused during a generator
    // pause.
    return m_data.mayChange(m_session) && !m_busy;
}

bool RangesController::mayGenerate() const
{
    return m_panel.fieldsEnabled() && !m_busy;
}

void RangesController::setStatus(const QString &status)
{
    m_status = status;
    emit changed();
}

// ---- the list ----

int RangesController::currentId() const
{
    QSqlQueryModel *model = m_ranges.model();
    // Returns -1 when there is no current row, when the row is beyond the model, or when the key
    // is NULL.
    if (m_currentRow < 0 || m_currentRow >= model->rowCount())
        return -1;
    const QVariant id = model->record(m_currentRow).value(kKey);
    return id.isNull() ? -1 : id.toInt();
}

int RangesController::rowOf(int id) const
{
    QSqlQueryModel *model = m_ranges.model();
    const int column = model->record().indexOf(kKey);
    if (column < 0)
        return -1;
    // The model loads lazily, so all rows are fetched before searching. Returns -1 when the key
    // column is absent or no row matches.
    while (model->canFetchMore())
        model->fetchMore();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariant value = model->index(row, column).data();
        if (!value.isNull() && value.toInt() == id)
            return row;
    }
    return -1;
}

void RangesController::setCurrentRow(int row)
{
    // Any row outside the model's rows becomes -1.
    m_currentRow = (row >= 0 && row < m_ranges.model()->rowCount()) ? row : -1;
}

void RangesController::reloadList(int id)
{
    const int previous = m_currentRow;
    // reopen emits filterChanged; the flag keeps listChangedElsewhere from jumping to row 0 before
    // the row is chosen here.
    m_reloading = true;
    const bool read = m_ranges.reopen();
    m_reloading = false;
    if (!read)
        return; // the list keeps what it showed
    // First the row with the identifier; if it is gone, the previous position clamped to the rows
    // left. For example, previous row 7 with 5 rows left gives row 4, and an empty list gives -1.
    int row = id >= 0 ? rowOf(id) : -1;
    if (row < 0) {
        const int rows = m_ranges.model()->rowCount();
        row = rows == 0 ? -1 : qBound(0, previous, rows - 1);
    }
    m_currentRow = row;
    emit listReloaded();
}

void RangesController::listChangedElsewhere()
{
    if (m_reloading)
        return;
    // A filter chosen here or on another page: the grid starts at the first row.
    m_currentRow = m_ranges.model()->rowCount() > 0 ? 0 : -1;
    emit listReloaded();
}

void RangesController::entered()
{
    // The identifier is read before showAll replaces the listing. After a failed read, or when the
    // row is no longer listed, the grid falls back to row 0, or to -1 when there are no rows.
    if (!m_data.dataSetsOpen())
        return;
    const int id = currentId();
    m_reloading = true;
    const bool read = m_ranges.showAll();
    m_reloading = false;
    const int row = read && id >= 0 ? rowOf(id) : -1;
    m_currentRow = row >= 0 ? row : (m_ranges.model()->rowCount() > 0 ? 0 : -1);
    emit listReloaded();
}

void RangesController::showAll()
{
    // Goes through the menu entry, so the list's filterChanged moves this grid to row 0 via
    // listChangedElsewhere.
    m_ranges.choose(QStringLiteral("Alles"));
}

// ---- the panel ----

bool RangesController::gridEnabled() const
{
    if (m_busy)
        return false;
    // The grid stays usable only while the panel is closed or creating, and never during a pause.
    return m_panel.mode == Mode::Closed || m_panel.mode == Mode::Create;
}

void RangesController::setText(int field, const QString &text)
{
    // Ignored for an unknown field or while busy. Unlike writeField, it emits nothing.
    if (field < 0 || field >= RangeGenerators::FieldCount || m_busy)
        return;
    m_panel.texts[field] = text.left(fields().at(field).entryLimit);
}

QColor RangesController::fieldColour(int field) const
{
    // Field 0 is never red, because highlight 0 means no field is highlighted.
    if (field != 0 && field == m_highlighted)
        return QColor(0xFF, 0x00, 0x00);
    if (field >= 7 && field <= Value10)
        return QColor(0xFF, 0xFF, 0x00);
    return QColor(0xFF, 0xFF, 0xFF);
}

void RangesController::open(Mode mode, const QString &caption, int rowId, const QStringList &texts)
{
    m_panel.mode = mode;
    m_panel.caption = caption;
    m_panel.rowId = rowId;
    m_panel.texts = texts;
    // Pads shorter rows to thirteen texts, so later indexing by field stays in range.
    while (m_panel.texts.size() < RangeGenerators::FieldCount)
        m_panel.texts << QStringLiteral("");
    emit changed();
}

void RangesController::openCreate()
{
    if (!mayChange())
        return;
    open(Mode::Create, QStringLiteral(" NEU ANLEGEN"), -1, emptyTexts());
}

void RangesController::openChange()
{
    if (!mayChange())
        return;
    const int id = currentId();
    if (id < 0)
        return;
    const auto texts = store().row(id);
    if (!texts)
        return;
    // storable turns NULL columns into empty texts before the panel shows them.
    open(Mode::Change, QStringLiteral("ÄNDERN"), id, storable(*texts));
}

void RangesController::openDelete()
{
    if (!mayChange())
        return;
    const int id = currentId();
    if (id <= 0) // row 0 is the "no test values" row the instruments without a range point to
        return;
    const auto texts = store().row(id);
    if (!texts)
        return;
    open(Mode::Delete, QStringLiteral("LÖSCHEN"), id, storable(*texts));
}

void RangesController::create()
{
    if (m_panel.mode != Mode::Create || !mayChange())
        return;
    // The empty-value-1 check runs on the stored form, so a NULL and an empty text both receive
    // the placeholder.
    QStringList texts = storable(m_panel.texts);
    if (texts.at(Value1).isEmpty())
        texts[Value1] = MasterDataController::placeholder();
    // The identifier and the row are stored in one transaction; "INC Fehler" comes from the counter.
    const IdCounter::Result result = store().create(texts, &m_prompter);
    // A counter failure leaves the panel exactly as typed.
    if (result.outcome == IdCounter::Result::Outcome::CounterFailed)
        return;
    // From here the panel shows the texts in the form that was sent, including any placeholder.
    m_panel.texts = texts;
    emit changed();
    if (result.outcome == IdCounter::Result::Outcome::RowFailed) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen "));
        return;
    }
    emit rowStored(kTable);
    reloadList(result.id);
    const auto more = m_prompter.message(Prompter::Kind::Information, MasterDataController::moreQuestion(),
                                         Prompter::Buttons::YesNo);
    // On Yes the panel stays in create mode, holding the texts just stored as the start of the
    // next row.
    if (more != Prompter::Answer::Yes)
        cancel();
}

void RangesController::change()
{
    // The update targets m_panel.rowId, the row fixed when the panel opened, not the grid's
    // current row.
    if (m_panel.mode != Mode::Change || !mayChange())
        return;
    if (m_prompter.message(Prompter::Kind::Warning, changeWarning(), Prompter::Buttons::OkCancel) != Prompter::Answer::Ok)
        return;
    setStatus(QStringLiteral("Bitte warten"));
    // One statement with bound values for the row that was current when the panel opened.
    // Unlike "Anlegen", an empty test value 1 is stored empty.
    if (!store().update(m_panel.rowId, storable(m_panel.texts))) {
        // The status passes through "Fehler", the message is shown, then the status returns to the
        // done marker. The panel stays open so the texts can be corrected.
        setStatus(QStringLiteral("Fehler"));
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Feler beim ändern"));
        setStatus(doneStatus());
        return;
    }
    emit rowStored(kTable);
    cancel();
    setStatus(doneStatus());
}

void RangesController::remove()
{
    if (m_panel.mode != Mode::Delete || !mayChange())
        return;
    const auto answer =
        m_prompter.message(Prompter::Kind::Warning, MasterDataController::deleteWarning(), Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes)
        return;
    // Instruments that still point at the row then show no test values; the warning is the guard.
    if (!store().remove(m_panel.rowId))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
    cancel();
}

void RangesController::closePanel()
{
    // Resets mode, texts, torque panel and highlight. It emits nothing; callers emit changed
    // themselves.
    m_panel = Panel{};
    m_panel.texts = emptyTexts();
    m_torquePanel = false;
    m_highlighted = 0;
}

void RangesController::cancel()
{
    // Ignored during a pause, so the panel cannot close under a waiting generator.
    if (m_busy)
        return;
    // Hide the panel; 3. grid enabled, torque panel hidden, fields white again.
    const int id = currentId();
    closePanel();
    // The list read again, back at the row that was current.
    if (m_data.dataSetsOpen())
        reloadList(id);
    emit changed();
    // The instrument pages show the test values as they are now.
    emit instrumentViewStale();
}

// ---- generators ----

void RangesController::writeField(int field, const QString &text)
{
    // The Host path: unlike setText, it works regardless of m_busy and emits changed, so each
    // written field shows at once.
    if (field < 0 || field >= RangeGenerators::FieldCount)
        return;
    m_panel.texts[field] = text.left(fields().at(field).entryLimit);
    emit changed();
}

void RangesController::highlight(int field)
{
    // The field stays red until a generator passes 0; fieldColour reads it.
    m_highlighted = field;
    emit changed();
}

bool RangesController::pause(int ms)
{
    // The view shows the red field and takes no input until the wait is over.
    m_busy = true;
    emit changed();
    // Without a waiter there is no wait, but busy still flips on and off and changed is emitted
    // twice.
    if (m_waiter)
        m_waiter(ms);
    m_busy = false;
    emit changed();
    // False when the panel was closed during the wait, which makes the generator stop.
    return m_panel.visible();
}

void RangesController::addFirstValue()
{
    generate(RangeGenerators::Item::AddFirst);
}

void RangesController::generate(RangeGenerators::Item item)
{
    if (!mayGenerate())
        return;
    // A fresh generator for each run, bound to this controller as its Host. The outcome is not
    // used here; m_torqueText reaches the torque items.
    RangeGenerators generators(*this, m_prompter);
    generators.run(item, m_torqueText);
    emit changed();
}

void RangesController::generate(const QString &caption)
{
    // The first caption match across both submenus wins. An entry without an item opens the torque
    // panel, and an unknown caption does nothing.
    for (const RangeGenerators::Submenu &submenu : RangeGenerators::menu()) {
        for (const RangeGenerators::MenuItem &entry : submenu.items) {
            if (entry.caption != caption)
                continue;
            if (entry.item)
                generate(*entry.item);
            else
                openTorquePanel();
            return;
        }
    }
}

void RangesController::openTorquePanel()
{
    if (!mayGenerate())
        return;
    m_torquePanel = true;
    emit changed();
}

void RangesController::closeTorquePanel()
{
    if (m_busy)
        return;
    m_torquePanel = false;
    emit changed();
}

void RangesController::torqueClass05()
{
    // Runs only while the torque panel is shown and generating is allowed.
    if (!m_torquePanel || !mayGenerate())
        return;
    RangeGenerators generators(*this, m_prompter);
    if (generators.run(RangeGenerators::Item::TorqueClass05, m_torqueText) == RangeGenerators::Outcome::Done)
        m_torquePanel = false; // the five points are in; the small panel closes
    emit changed();
}

void RangesController::torqueClass13()
{
    if (!m_torquePanel || !mayGenerate())
        return;
    RangeGenerators generators(*this, m_prompter);
    generators.run(RangeGenerators::Item::TorqueClass13, m_torqueText); // the small panel stays open
    emit changed();
}
