/*
 * Runs the calibration bench on one shared state object, m_state. The row logic (m_rows), the
 * instrument loader (m_loader) and the saving step (m_save) are all built on that state, so a
 * change made by one is seen by the others. Most public setters write one value into m_state and
 * emit changed() so the view reads everything again. Signals from the parts are passed on as the
 * bench's own, so the view only connects to this controller.
 */
#include "testmodule/BenchController.h"

#include "register/RegisterData.h"
#include "instruments/CurrentSelection.h"
#include "testmodule/BenchLists.h"
#include "testmodule/BenchStore.h"
#include "testmodule/PointEvaluation.h"
#include "testmodule/TestModule.h"

// m_normals is parented to this, so Qt deletes it with the bench; m_kinds starts with the built-in
// kind list until enterKindField() replaces it.
BenchController::BenchController(TestModule &module, RegisterData &data, CurrentSelection &selection,
                                 Prompter &prompter, QObject *parent)
    : QObject(parent), m_module(module), m_data(data), m_selection(selection), m_prompter(prompter),
      m_normals(new NormalsController(data, prompter, this)), m_kinds(BenchLists::kinds()), m_rows(m_state, prompter),
      m_loader(m_state, m_rows, module, selection, *m_normals, prompter),
      m_save(m_state, module, data, selection, prompter)
{
    // The refresh option is shown from the start only if the selection offers it.
    m_state.options.refreshSelectionVisible = m_selection.refreshOptionVisible();

    connect(&m_module, &TestModule::opened, this, [this] {
        // Each opening of a module reloads the count of tested instruments.
        m_state.recordCount = m_module.recordCount();
        emit changed();
    });
    connect(m_normals, &NormalsController::changed, this, &BenchController::changed);
    // The date filter of the selection shows and ticks the refresh option, or hides and clears it.
    connect(&m_selection, &CurrentSelection::settingsApplied, this, [this] {
        // The date filter drives both flags at once: with the filter on, the option is shown and
        // ticked; with it off, the option is hidden and cleared.
        m_state.options.refreshSelection = m_state.options.refreshSelectionVisible = m_selection.settings().dateFilter;
        emit changed();
    });

    // The parts speak through the bench.
    connect(&m_rows, &BenchRows::changed, this, &BenchController::changed);
    connect(&m_loader, &BenchInstrumentLoader::changed, this, &BenchController::changed);
    connect(&m_loader, &BenchInstrumentLoader::showTab, this, &BenchController::showTab);
    connect(&m_save, &BenchSave::changed, this, &BenchController::changed);
    connect(&m_save, &BenchSave::showTab, this, &BenchController::showTab);
    connect(&m_save, &BenchSave::recordStored, this, &BenchController::recordStored);
    connect(&m_save, &BenchSave::registerUpdated, this, &BenchController::registerUpdated);
}

BenchController::~BenchController() = default;

// ---------------------------------------------------------------------------------------------
// Lists and small helpers

QStringList BenchController::toleranceEntries()
{
    return BenchLists::tolerances();
}

QStringList BenchController::visualCheckEntries()
{
    return BenchLists::visualChecks();
}

QStringList BenchController::findingEntries()
{
    return BenchLists::findings();
}

QString BenchController::helpText()
{
    return BenchLists::helpText();
}

std::optional<QChar> BenchController::numberKey(QChar key)
{
    // Examples: '7' and ',' pass unchanged, '.' comes back as ',', and 'a' gives nullopt so the
    // caller drops the key.
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return key;
    if (key == QLatin1Char(',') || key == QLatin1Char('\b'))
        return key;
    if (key == QLatin1Char('.'))
        return QLatin1Char(',');
    return std::nullopt;
}

bool BenchController::threePointLayout() const
{
    // The layout is worked out again from the current row labels on each call; nothing is cached.
    return PointEvaluation::threePoint(m_state.labels());
}

bool BenchController::sixPointLayout() const
{
    return PointEvaluation::sixPoint(m_state.labels());
}

QString BenchController::dateLabel() const
{
    return m_selection.testModuleDateLabel();
}

// ---------------------------------------------------------------------------------------------
// Header fields

void BenchController::enterKindField()
{
    // Without a connection, or when the query gives nothing, the list stays as it was and no
    // change is signalled.
    if (!m_data.connected())
        return;
    const auto kinds = BenchStore::kinds(m_data.db());
    if (!kinds)
        return;
    // An empty first entry is put in front, so the kind field can be left blank.
    m_kinds = QStringList{QString()} + *kinds;
    emit changed();
}

void BenchController::quickSelectionChosen()
{
    m_state.quickSelectionColor = BenchColors::yellow();
    emit changed();
}

void BenchController::setIdentifier(const QString &text)
{
    m_state.identifier.text = text;
    emit changed();
}

void BenchController::setKind(const QString &text)
{
    m_state.kind.text = text;
    emit changed();
}

void BenchController::setRange(const QString &text)
{
    m_state.range.text = text;
    emit changed();
}

void BenchController::clickRange()
{
    m_state.range.color = BenchColors::yellow();
    emit changed();
}

void BenchController::setTolerance(const QString &text)
{
    // Goes through the state's setTolerance() rather than assigning the text, unlike the other
    // header fields.
    m_state.setTolerance(text);
    emit changed();
}

void BenchController::clickTolerance()
{
    m_state.tolerance.color = BenchColors::yellow();
    emit changed();
}

void BenchController::leaveTolerance()
{
    m_rows.computeTolerance();
    emit changed();
}

void BenchController::setReferenceId(const QString &text)
{
    m_state.referenceId.text = text;
    emit changed();
}

void BenchController::clickReferenceId()
{
    m_state.referenceId.color = BenchColors::yellow();
    emit changed();
}

void BenchController::takeReference(int id, const QString &name, const QString &size)
{
    // The id is stored as decimal text in the ReferenzID field; the field's colour is left as it
    // is.
    m_state.referenceId.text = QString::number(id);
    m_state.referenceName = name;
    m_state.referenceSize = size;
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Selecting an instrument, the entry grid, the templates

void BenchController::selectInstrument(int selectionRow)
{
    // No changed() here: the loader emits its own, which the constructor passes on.
    m_loader.selectInstrument(selectionRow);
}

void BenchController::setMeasured(int row, const QString &text)
{
    // Only rows 0 to 5 exist; any other index is ignored without a change signal, and
    // setReference() and setPermitted() follow the same rule.
    if (row < 0 || row > 5)
        return;
    m_state.rows[size_t(row)].measured = text;
    emit changed();
}

void BenchController::setReference(int row, const QString &text)
{
    if (row < 0 || row > 5)
        return;
    m_state.rows[size_t(row)].reference = text;
    emit changed();
}

void BenchController::setPermitted(int row, const QString &text)
{
    if (row < 0 || row > 5)
        return;
    m_state.rows[size_t(row)].permitted = text;
    emit changed();
}

void BenchController::measuredKey(int row, bool enter)
{
    // No changed() here; the row logic signals through BenchRows::changed, which is passed on.
    m_rows.measuredKey(row, enter);
}

void BenchController::enterMeasured(int row, const QString &text)
{
    // The text is stored first, so the Enter handling evaluates the new value.
    setMeasured(row, text);
    measuredKey(row, true);
}

void BenchController::computeTolerances()
{
    m_rows.computeTolerance();
    emit changed();
}

void BenchController::evaluate()
{
    m_rows.evaluate();
    emit changed();
}

void BenchController::clearInputs()
{
    m_state.clearInputs();
    emit changed();
}

void BenchController::clearAll()
{
    m_state.clear();
    emit changed();
}

void BenchController::applyTemplate(Template which)
{
    const NormalsController::Values &normals = m_normals->values();
    // The template works from the current range and tolerance texts and from the inside and depth
    // values of the normals.
    const TestPointTemplates::Result result =
        TestPointTemplates::apply(which, m_state.range.text, m_state.tolerance.text, normals.inside, normals.depth);
    // The labels and references of all six rows are replaced together, and only when the template
    // produced points; the range text is always replaced by the result's range.
    if (result.points) {
        for (size_t i = 0; i < 6; ++i) {
            m_state.rows[i].label = result.points->labels[i];
            m_state.rows[i].reference = result.points->references[i];
        }
    }
    m_state.range.text = result.range;
    if (result.tolerance)
        m_state.setTolerance(*result.tolerance);
    if (result.rangeRed)
        m_state.range.color = BenchColors::red();
    switch (result.outcome) {
    case TestPointTemplates::Outcome::Applied:
        // Only a fully applied template recomputes the tolerances before the change signal.
        m_rows.computeTolerance();
        emit changed();
        break;
    case TestPointTemplates::Outcome::RangeMissing:
        emit changed();
        break;
    case TestPointTemplates::Outcome::BadNumber:
        // A bad number is handed to the row logic together with the offending text; no change is
        // signalled from here.
        m_rows.numberError(result.badNumber);
        break;
    case TestPointTemplates::Outcome::RangeTooSmall:
        // No change is signalled from here, even though the range text was already replaced above.
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Bottom fields, options

void BenchController::setVisualTicked(bool on)
{
    m_state.visualTicked = on;
    emit changed();
}

void BenchController::setVisualCheck(const QString &text)
{
    // A new visual check resets its colour to white; the interval below does the same.
    m_state.visual = {text, BenchColors::white()};
    emit changed();
}

void BenchController::setFinding(const QString &text)
{
    m_state.finding = text;
    emit changed();
}

void BenchController::setReleased(bool released)
{
    m_state.released = released;
    emit changed();
}

void BenchController::setTestDate(const QDate &date)
{
    m_state.testDate = date;
    emit changed();
}

void BenchController::setInspector(const QString &text)
{
    // Typed or chosen by the user, so the colour marks it as a manual entry; setInspectorText()
    // keeps the colour instead.
    m_state.inspector = {text, BenchColors::moneyGreen()};
    emit changed();
}

void BenchController::setInspectorText(const QString &text)
{
    m_state.inspector.text = text;
    emit changed();
}

void BenchController::setInterval(const QString &text)
{
    m_state.interval = {text, BenchColors::white()};
    emit changed();
}

void BenchController::showHelp()
{
    m_prompter.message(Prompter::Kind::Information, helpText());
}

void BenchController::chooseReference()
{
    // Only asks for the reference tab; the chosen standard comes back through takeReference().
    emit showTab(TestModuleController::Tab::References);
}

void BenchController::createSelection()
{
    emit printPageRequested();
}

void BenchController::setNachpruefung(bool on)
{
    m_state.options.nachpruefung = on;
    emit changed();
}

void BenchController::setPointMode(PointMode mode)
{
    m_state.options.points = mode;
    emit changed();
}

void BenchController::setClearAfterSave(bool on)
{
    m_state.options.clearAfterSave = on;
    emit changed();
}

void BenchController::setTakeReference(bool on)
{
    m_state.options.takeReference = on;
    emit changed();
}

void BenchController::setPercentMode(PercentMode mode)
{
    m_state.options.percent = mode;
    // "Aus" only stores the mode; both percent modes recompute the tolerances at once.
    if (mode != PercentMode::Off)
        m_rows.computeTolerance();
    emit changed();
}

void BenchController::setAutoReference(bool on)
{
    m_state.options.autoReference = on;
    emit changed();
}

void BenchController::setSummaryBeforeSave(bool on)
{
    m_state.options.summary = on;
    emit changed();
}

void BenchController::setRefreshSelection(bool on)
{
    m_state.options.refreshSelection = on;
    emit changed();
}

void BenchController::setReminder(bool on)
{
    m_state.options.reminder = on;
    emit changed();
}

void BenchController::setToleranceSign(bool on)
{
    m_state.options.toleranceSign = on;
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Normals taken into the entry grid by a double-click

namespace {
// Status text shown after any normal is copied into the references, since the tolerances are not
// recomputed by the copy.
const QString kNormalsChanged = QStringLiteral("Sie haben die Normale geändert, klicken Sie auf Toleranz berechnen, wenn Sie "
                                               "die Werte vollständig eingegeben haben.");
}

void BenchController::copyNormalThree(int index)
{
    // Three-point normals cover two rows each: index i fills rows 2i and 2i+1, so index 1 fills
    // rows 2 and 3; other indexes are ignored.
    if (index < 0 || index > 2)
        return;
    const QString value = m_normals->values().three[size_t(index)];
    m_state.rows[size_t(2 * index)].reference = value;
    m_state.rows[size_t(2 * index + 1)].reference = value;
    m_state.status = kNormalsChanged;
    emit changed();
}

void BenchController::copyNormalSix(int index)
{
    if (index < 0 || index > 5)
        return;
    // Six-point normals map one to one, index 3 to row 3.
    m_state.rows[size_t(index)].reference = m_normals->values().six[size_t(index)];
    m_state.status = kNormalsChanged;
    emit changed();
}

void BenchController::copyCaliperInside()
{
    // The caliper values have fixed rows: inside goes to row 4 and depth to row 5 (the tab's rows
    // 5 and 6).
    m_state.rows[4].reference = m_normals->values().inside;
    m_state.status = kNormalsChanged;
    emit changed();
}

void BenchController::copyCaliperDepth()
{
    m_state.rows[5].reference = m_normals->values().depth;
    m_state.status = kNormalsChanged;
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Saving

void BenchController::save()
{
    // Saving, and the summary box that may come before it, are handled by BenchSave; its signals
    // reach the view through the bench.
    m_save.save();
}

void BenchController::confirmSummary()
{
    m_save.confirmSummary();
}

void BenchController::cancelSummary()
{
    m_save.cancelSummary();
}
