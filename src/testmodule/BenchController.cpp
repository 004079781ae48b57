#include "testmodule/BenchController.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "register/RegisterData.h"
#include "reports/CurrentSelection.h"
#include "testmodule/BenchLists.h"
#include "testmodule/BenchStore.h"
#include "testmodule/PointEvaluation.h"
#include "testmodule/TestModule.h"

#include <QFileInfo>
#include <QSqlQueryModel>

namespace {

const QString kFirstStatus =
    QStringLiteral("Laden Sie unten Links im gelben Feld die Messwerkzeuge und wählen Sie ein Messwerkzeug");
const QString kPassFinding = QStringLiteral(" - Messprüfung in Ordnung.");
const QString kVisualInOrder = QStringLiteral("Sichtprüfung in Ordnung ");
const QString kRangeDefault150 = QStringLiteral("0 - 150 mm  0,5");
const QString kRangeDefault300 = QStringLiteral("0 - 300 mm  0,5");
const QString kGaugeTolerance = QStringLiteral("0,05 mm v.M.");

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A value of the selected row; a column the selection lacks (a "Lagerortliste") reads empty.
QString column(const QSqlRecord &record, const QString &name)
{
    const int index = record.indexOf(name);
    return index < 0 ? QString() : record.value(index).toString();
}

// A test value of the register: "." is how an empty master-data field is stored.
QString testValue(const QSqlRecord &record, int number)
{
    const QString value = column(record, QStringLiteral("Prüfwert %1").arg(number)).trimmed();
    return value == QLatin1String(".") ? QString() : value;
}

} // namespace

BenchController::BenchController(TestModule &module, RegisterData &data, CurrentSelection &selection,
                                 Prompter &prompter, QObject *parent)
    : QObject(parent), m_module(module), m_data(data), m_selection(selection), m_prompter(prompter),
      m_openModule([this] { return moduleOpen(); }), m_normals(new NormalsController(data, prompter, this)),
      m_kinds(BenchLists::kinds())
{
    m_identifier.color = m_kind.color = m_range.color = m_tolerance.color = m_referenceId.color = BenchColors::yellow();
    m_quickSelectionColor = BenchColors::yellow();
    for (int i = 0; i < 6; ++i) {
        Row &r = m_rows[size_t(i)];
        r.labelColor = i % 2 == 0 ? BenchColors::aqua() : BenchColors::paleAqua();
        r.measuredColor = r.deviationColor = r.percentColor = r.resultColor = baseColor(i);
        r.referenceColor = BenchColors::yellow();
        r.permittedColor = BenchColors::paleYellow();
    }
    setThreePointLabels();
    m_visual.color = BenchColors::white();
    m_testDate = QDate::currentDate();
    m_inspector.color = BenchColors::white();
    m_interval = {QStringLiteral("12"), BenchColors::white()};
    m_status = kFirstStatus;
    m_instrumentData = QStringList(5);
    m_address = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    m_options.refreshSelectionVisible = m_selection.refreshOptionVisible();

    connect(&m_module, &TestModule::opened, this, [this] {
        m_recordCount = m_module.recordCount();
        emit changed();
    });
    connect(m_normals, &NormalsController::changed, this, &BenchController::changed);
    // The date filter of the selection shows and ticks the refresh option, or hides and clears it.
    connect(&m_selection, &CurrentSelection::settingsApplied, this, [this] {
        m_options.refreshSelection = m_options.refreshSelectionVisible = m_selection.settings().dateFilter;
        emit changed();
    });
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
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return key;
    if (key == QLatin1Char(',') || key == QLatin1Char('\b'))
        return key;
    if (key == QLatin1Char('.'))
        return QLatin1Char(',');
    return std::nullopt;
}

QColor BenchController::baseColor(int row)
{
    return row % 2 == 0 ? BenchColors::white() : BenchColors::grey();
}

bool BenchController::threePointLayout() const
{
    return PointEvaluation::threePoint(labels());
}

bool BenchController::sixPointLayout() const
{
    return PointEvaluation::sixPoint(labels());
}

std::array<QString, 6> BenchController::references() const
{
    std::array<QString, 6> values;
    for (size_t i = 0; i < 6; ++i)
        values[i] = m_rows[i].reference;
    return values;
}

std::array<QString, 6> BenchController::labels() const
{
    std::array<QString, 6> values;
    for (size_t i = 0; i < 6; ++i)
        values[i] = m_rows[i].label;
    return values;
}

std::array<QString, 6> BenchController::results() const
{
    std::array<QString, 6> values;
    for (size_t i = 0; i < 6; ++i)
        values[i] = m_rows[i].result;
    return values;
}

void BenchController::setThreePointLabels()
{
    const char *three[] = {"1.1", "1.2", "2.1", "2.2", "3.1", "3.2"};
    for (size_t i = 0; i < 6; ++i)
        m_rows[i].label = QString::fromLatin1(three[i]);
}

QString BenchController::dateLabel() const
{
    return m_selection.testModuleDateLabel();
}

bool BenchController::moduleOpen() const
{
    return m_module.isOpen();
}

void BenchController::moveTo(Focus focus, int row)
{
    m_focus = focus;
    m_focusRow = focus == Focus::Measured ? row : -1;
}

void BenchController::conversionError(const QString &text)
{
    const QString what = blank(text) ? QStringLiteral("Hier fehlt eine Zahl.")
                                     : QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text.trimmed());
    emit changed();
    m_prompter.message(Prompter::Kind::Error,
                       what + QStringLiteral("\n\nZahlen werden mit Komma geschrieben, z. B. 41,3."));
}

// ---------------------------------------------------------------------------------------------
// Header fields

void BenchController::enterKindField()
{
    if (!m_data.connected())
        return;
    const auto kinds = BenchStore::kinds(m_data.db());
    if (!kinds)
        return;
    m_kinds = QStringList{QString()} + *kinds;
    emit changed();
}

void BenchController::quickSelectionChosen()
{
    m_quickSelectionColor = BenchColors::yellow();
    emit changed();
}

void BenchController::setIdentifier(const QString &text)
{
    m_identifier.text = text;
    emit changed();
}

void BenchController::setKind(const QString &text)
{
    m_kind.text = text;
    emit changed();
}

void BenchController::setRange(const QString &text)
{
    m_range.text = text;
    emit changed();
}

void BenchController::clickRange()
{
    m_range.color = BenchColors::yellow();
    emit changed();
}

void BenchController::setTolerance(const QString &text)
{
    m_tolerance.text = text;
    emit changed();
}

void BenchController::clickTolerance()
{
    m_tolerance.color = BenchColors::yellow();
    emit changed();
}

void BenchController::leaveTolerance()
{
    computeTolerance();
    emit changed();
}

void BenchController::setReferenceId(const QString &text)
{
    m_referenceId.text = text;
    emit changed();
}

void BenchController::clickReferenceId()
{
    m_referenceId.color = BenchColors::yellow();
    emit changed();
}

void BenchController::takeReference(int id, const QString &name, const QString &size)
{
    m_referenceId.text = QString::number(id);
    m_referenceName = name;
    m_referenceSize = size;
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Selecting an instrument and loading its test points

void BenchController::selectInstrument(int selectionRow)
{
    QSqlQueryModel *model = m_selection.model();
    if (selectionRow < 0 || selectionRow >= model->rowCount())
        return;
    const QSqlRecord record = model->record(selectionRow);

    // A module to write into.
    if (!moduleOpen()) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)"));
        m_openModule();
        if (!moduleOpen()) {
            const auto answer = m_prompter.message(
                Prompter::Kind::Warning,
                QStringLiteral("Sie haben kein Prüfmodul geladen.\n\n\nMöchten Sie ein neues Prüfmodul erstellen."),
                Prompter::Buttons::YesNo);
            if (answer != Prompter::Answer::No) {
                emit showTab(TestModuleController::Tab::ModuleSetup);
                m_prompter.message(Prompter::Kind::Information,
                                   QStringLiteral("Wählen Sie zunächst die Auftraggeberadresse.\n\nDanach klicken Sie auf  "
                                                  ">Prüfmodul anlegen<"));
            }
            emit changed();
            return;
        }
    }

    // Calibrating from anything but a "Prüfliste": offer one with the date a week back.
    if (m_selection.kind() != CurrentSelection::Kind::Pruefliste) {
        m_quickSelectionColor = BenchColors::red();
        emit changed();
        const QDate earlier = m_selection.settings().date.addDays(-7);
        const QString question =
            QStringLiteral("Sie haben keine aktuelle Prüfliste erstell \nWählen Sie unten links im gelben (roten) Feld \nein "
                           "Messwerkzeug z. B.  MS =Messschieber\noder alle  (Leeauswahl)\nZusätzlich können Sie das Prüfdatum  "
                           "unter Prüfliste erstellen auswählen.\nZ.B.  Sie prüfen ab 11.11.2012 \nwählen Sie ein früheres Datum "
                           "10.11.2012\nDurch die Aktualisierung des Prüfdatums werden geprüfte Messmittel ausgefiltert.\n\nMöchte "
                           "Sie das ich das Datum (- 1 Woche) auf\n")
            + DateText::format(earlier) + QStringLiteral("\neinstell und die Messmittel anzeige.");
        if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
            m_selection.settings().date = earlier;
            m_selection.settings().dateFilter = true;
            m_selection.settingsChanged();
            m_selection.build(CurrentSelection::Kind::Pruefliste);
            m_quickSelectionColor = BenchColors::green();
            emit changed();
            m_prompter.message(Prompter::Kind::Information,
                               QStringLiteral("Wählen Sie jetzt ein Messmitteltyp (Grün) z. B. MS \n und klicken Sie auf eine "
                                              "Messmittelkennung"));
            return;
        }
    }

    // A fresh start for the instrument: colours, address, visual check and release.
    m_quickSelectionColor = BenchColors::yellow();
    for (Row &r : m_rows)
        r.referenceColor = BenchColors::yellow();
    m_referenceId.color = BenchColors::yellow();
    m_interval.color = BenchColors::white();
    m_address = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    m_visualTicked = false;
    m_released = false;

    // More than three test values?
    const bool moreThanThree = !(testValue(record, 6) + testValue(record, 5) + testValue(record, 4)).isEmpty();

    // The data of the previous instrument goes unless kept after saving.
    if (m_options.clearAfterSave) {
        m_instrumentData = QStringList(5);
        m_status.clear();
    }
    fullClear();

    // The interval, the instrument's data and address, and its identifier from the selection.
    m_interval.text = column(record, QStringLiteral("Intervall")).trimmed();
    if (m_interval.text.isEmpty())
        m_interval.color = BenchColors::red();
    m_instrumentData = {column(record, QStringLiteral("Name 1")).trimmed(), column(record, QStringLiteral("Name 2")).trimmed(),
                        column(record, QStringLiteral("Lagerort")).trimmed(), column(record, QStringLiteral("Lagerfach")).trimmed(),
                        column(record, QStringLiteral("Bemerkung")).trimmed()};
    m_address = {column(record, QStringLiteral("Anrede")).trimmed(),  column(record, QStringLiteral("Vorname")).trimmed(),
                 column(record, QStringLiteral("Name")).trimmed(),    column(record, QStringLiteral("Strasse")).trimmed(),
                 column(record, QStringLiteral("Ort")).trimmed(),     column(record, QStringLiteral("Telefon")).trimmed()};
    const QString identifier = column(record, QStringLiteral("Kennung"));
    m_identifier.text = identifier;

    // Tested before in this module?
    if (const auto count = BenchStore::countRecords(m_module.db(), identifier); count && *count > 0) {
        emit changed();
        const QString question = QStringLiteral("Die Kennung ") + identifier + QStringLiteral(" wurde schon überprüft.")
                                 + QStringLiteral("\n\nMöchten Sie ein weiteren Kalibrierbericht für ") + identifier
                                 + QStringLiteral(" eintragen.");
        if (m_prompter.message(Prompter::Kind::Warning, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
            emit changed();
            return;
        }
    }

    // Kind, range and tolerance; an inspector not yet chosen shows red.
    m_kind.text = column(record, QStringLiteral("Werkzeugname"));
    m_range.text = column(record, QStringLiteral("Messbereich")).trimmed();
    m_tolerance.text = column(record, QStringLiteral("Toleranz")).trimmed();
    const QString prefix = identifier.left(2) + QLatin1Char(';');
    if (m_inspector.text.isEmpty())
        m_inspector.color = BenchColors::red();
    emit changed();

    // The visual and functional check.
    QString question = identifier + QLatin1Char(' ') + m_kind.text + QStringLiteral("\n\n");
    for (const QString &line : {QStringLiteral(" Sichtprüfung:  "), QStringLiteral("-  Messmittel gereinigt."),
                                QStringLiteral("-  Allgemeiner Zustand"), QStringLiteral("-  Lesbarkeit der Anzeige."),
                                QStringLiteral("-  Funktionsprüfung."), QStringLiteral("-  Das Messmittel ist vollständig,"),
                                QStringLiteral("Das Messmittel  ist in Ordnung ?             ")})
        question += line + QStringLiteral("\n\n");
    if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
        m_visualTicked = true;
        m_status = QStringLiteral(" Sicht und Funktionsprüfung in Ordnung \n Achten Sie auf die Referenz bevor Sie Kalibrieren. \n "
                                  "Geben Sie die den Messwert ein und bestätigen Sie mit der ENTER Taste   ");
        m_visual.text = QStringLiteral("Sichtprüfung bestanden. ");
    } else {
        m_status = QStringLiteral(" Sicht und Funktionsprüfung nicht in Ordnung\n Sondern Sie das Messmttel aus.\n Machen Sie im "
                                  "roten Feld eine kurze Fehlerbeschreibung\nDanach Speichern Sie das Ergebis ab.");
        m_visual = {QStringLiteral("Sichtprüfung nicht bestanden. "), BenchColors::red()};
        m_finding = QStringLiteral(" - > Keine Kalibrierung durchgeführt");
        m_visualTicked = false;
    }

    // The mode options are only read below, never switched.

    // The reference standard named for this kind of instrument.
    if (m_options.autoReference) {
        m_referenceId.text.clear();
        m_referenceName.clear();
        m_referenceSize.clear();
        if (const auto reference = BenchStore::referenceFor(m_module.db(), prefix)) {
            m_referenceId.text = reference->id;
            m_referenceName = reference->name;
            m_referenceSize = reference->size;
        } else {
            m_referenceId.color = BenchColors::red();
        }
    }

    // The test points, with their permitted deviations.
    loadPoints(record, moreThanThree);
    emit changed();
}

void BenchController::loadPoints(const QSqlRecord &record, bool moreThanThree)
{
    const NormalsController::Values &normals = m_normals->values();
    const bool caliper = m_normals->isCaliper(m_identifier.text);
    bool six = m_options.points == PointMode::Six;
    if (m_options.points == PointMode::Automatic)
        six = moreThanThree || (caliper && normals.caliperApply);

    if (!six) {
        for (int point = 0; point < 3; ++point) {
            const QString value = normals.apply ? normals.three[size_t(point)] : testValue(record, point + 1);
            m_rows[size_t(2 * point)].reference = value;
            m_rows[size_t(2 * point + 1)].reference = value;
        }
        setThreePointLabels();
    } else {
        for (int i = 0; i < 6; ++i)
            m_rows[size_t(i)].reference = normals.apply ? normals.six[size_t(i)] : testValue(record, i + 1);
        for (int i = 0; i < 4; ++i)
            m_rows[size_t(i)].label = QString::number(i + 1);
        if (caliper) {
            if (blank(m_rows[3].reference)) {
                m_rows[3].label.clear();
                m_rows[3].permitted.clear();
            }
            m_rows[4].label = QStringLiteral("Innen");
            m_rows[5].label = QStringLiteral("Tief");
            if (normals.caliperApply) {
                m_rows[4].reference = normals.inside;
                m_rows[5].reference = normals.depth;
            }
        } else {
            m_rows[4].label = QStringLiteral("5");
            m_rows[5].label = QStringLiteral("6");
        }
    }
    computeTolerance();
    moveTo(Focus::Measured, 0);
}

// ---------------------------------------------------------------------------------------------
// Tolerance computation

BenchController::Outcome BenchController::computeTolerance()
{
    // Both fields are needed.
    if (blank(m_range.text)) {
        m_range.color = BenchColors::red();
        emit changed();
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Messbereich fehlt."));
        m_range.color = BenchColors::yellow();
        return Outcome::Stopped;
    }
    if (blank(m_tolerance.text)) {
        m_tolerance.color = BenchColors::red();
        emit changed();
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Messtoleranz fehlt."));
        m_tolerance.color = BenchColors::yellow();
        return Outcome::Stopped;
    }

    // The end of the range, and references beyond it. A range without a number skips both.
    m_range.color = m_tolerance.color = BenchColors::yellow();
    if (const auto end = ToleranceRule::rangeNumber(m_range.text)) {
        if (*end < 0.001) {
            m_range.color = BenchColors::red();
            return Outcome::Stopped;
        }
        bool beyond = false;
        bool complete = true;
        for (int i = 5; i >= 0; --i) {
            const auto value = NumberText::parse(m_rows[size_t(i)].reference);
            if (!value) {
                complete = false;
                break;
            }
            if (*value > *end) {
                m_rows[size_t(i)].referenceColor = BenchColors::red();
                beyond = true;
            }
        }
        if (complete && beyond) {
            emit changed();
            m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Das Normal ist größer als die Messweite ?"));
        }
        for (Row &r : m_rows)
            r.referenceColor = BenchColors::yellow();
    }

    // A missing tolerance counts as 0; a percentage is rewritten as the option says.
    QString t = m_tolerance.text;
    if (t.isEmpty() || t == QLatin1String(".")) {
        t = QStringLiteral("0");
        m_tolerance.text = t;
    }
    t = ToleranceRule::rewritePercent(t, m_options.percent);
    m_tolerance.text = t;

    // The permitted deviation of every row; a percentage of the end value marks the references it used.
    const ToleranceRule::Deviations deviations = ToleranceRule::deviations(t, m_range.text, references());
    if (deviations.badNumber) {
        conversionError(*deviations.badNumber);
        return Outcome::BadNumber;
    }
    if (deviations.rule == ToleranceRule::Rule::PercentOfEndValue) {
        for (size_t i = 0; i < 6; ++i)
            m_rows[i].referenceColor = deviations.marked[i] ? BenchColors::paleYellow() : BenchColors::yellow();
    }
    for (size_t i = 0; i < 6; ++i)
        m_rows[i].permitted = deviations.values[i];
    return Outcome::Done;
}

void BenchController::computeTolerances()
{
    computeTolerance();
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Entry grid

void BenchController::setMeasured(int row, const QString &text)
{
    if (row < 0 || row > 5)
        return;
    m_rows[size_t(row)].measured = text;
    emit changed();
}

void BenchController::setReference(int row, const QString &text)
{
    if (row < 0 || row > 5)
        return;
    m_rows[size_t(row)].reference = text;
    emit changed();
}

void BenchController::setPermitted(int row, const QString &text)
{
    if (row < 0 || row > 5)
        return;
    m_rows[size_t(row)].permitted = text;
    emit changed();
}

void BenchController::enterMeasured(int row, const QString &text)
{
    setMeasured(row, text);
    measuredKey(row, true);
}

void BenchController::measuredKey(int row, bool enter)
{
    if (row < 0 || row > 5)
        return;
    Row &r = m_rows[size_t(row)];

    // Nothing loaded yet; otherwise any key clears the row's result, and only Enter goes on.
    if (row == 0 && blank(r.reference)) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte laden Sie das Messmittel."));
        return;
    }
    r.result.clear();
    r.resultColor = baseColor(row);
    if (!enter) {
        emit changed();
        return;
    }

    // A tolerance of the measured value follows the references as they stand now.
    if (ToleranceRule::after(m_tolerance.text, QStringLiteral("v.M."), 1) && computeTolerance() == Outcome::BadNumber) {
        emit changed();
        return;
    }

    // A row without a reference is skipped.
    if (blank(r.reference)) {
        if (row == 5) {
            runVerdict();
            moveTo(Focus::Save);
        } else {
            moveTo(Focus::Measured, row + 1);
        }
        emit changed();
        return;
    }

    // An empty reading takes the reference if the option says so; without a reading (or, in the
    // first two rows, without a permitted deviation) the row waits.
    if (m_options.takeReference && blank(r.measured))
        r.measured = r.reference;
    if (blank(r.measured) || (row <= 1 && blank(r.permitted))) {
        emit changed();
        return;
    }

    // The row's deviation, percentage and result.
    const PointEvaluation::Row result =
        PointEvaluation::evaluate(r.measured, r.reference, r.permitted, m_tolerance.text, m_rows[5].reference);
    if (result.badNumber) {
        conversionError(*result.badNumber);
        return;
    }
    r.deviation = result.deviation;
    r.percent = result.percent;
    r.result = result.pass ? PointEvaluation::passText() : PointEvaluation::failText();
    r.resultColor = result.pass ? BenchColors::green() : BenchColors::red();

    // Where the cursor goes, and when the overall verdict runs.
    PointEvaluation::Layout layout;
    layout.labels = labels();
    layout.references = references();
    layout.sixChosen = m_options.points == PointMode::Six;
    layout.nachpruefung = m_options.nachpruefung;
    for (const PointEvaluation::Step step : PointEvaluation::after(row, result.pass, layout)) {
        switch (step) {
        case PointEvaluation::Step::Verdict: runVerdict(); break;
        case PointEvaluation::Step::VisualCheck: moveTo(Focus::VisualCheck); break;
        case PointEvaluation::Step::Row0: moveTo(Focus::Measured, 0); break;
        case PointEvaluation::Step::Row1: moveTo(Focus::Measured, 1); break;
        case PointEvaluation::Step::Row2: moveTo(Focus::Measured, 2); break;
        case PointEvaluation::Step::Row3: moveTo(Focus::Measured, 3); break;
        case PointEvaluation::Step::Row4: moveTo(Focus::Measured, 4); break;
        case PointEvaluation::Step::Row5: moveTo(Focus::Measured, 5); break;
        }
    }
    emit changed();
}

void BenchController::runVerdict()
{
    const auto verdict = PointEvaluation::verdict(labels(), references(), results(), m_options.nachpruefung);
    const int green = PointEvaluation::count(references(), results()).green;
    switch (verdict) {
    case PointEvaluation::Verdict::PassPoints:
        m_status = QString::number(green) + QStringLiteral(" Prüfpunkte i.O ");
        m_finding = kPassFinding;
        if (m_visualTicked) {
            m_visual.text = kVisualInOrder;
            m_released = true;
            moveTo(Focus::Save);
        } else {
            m_visual.text = QStringLiteral("Sichtprüfung nicht in Ordnung ");
            m_released = false;
            moveTo(Focus::VisualCheck);
        }
        break;
    case PointEvaluation::Verdict::PassAll:
        m_status = QStringLiteral("- ") + QString::number(green) + QStringLiteral(" Prüfpunkte i.O ");
        m_finding = kPassFinding;
        if (m_visualTicked) {
            m_visual.text = kVisualInOrder;
            m_released = true;
            moveTo(Focus::Save);
        } else {
            m_visual.text = QStringLiteral("Sichtprüfung nicht in Ordnung.");
            m_released = false;
            moveTo(Focus::VisualCheck);
        }
        break;
    case PointEvaluation::Verdict::Fail:
        m_status = QStringLiteral("Bitte ") + m_kind.text + QStringLiteral(" stilllegen und Prüfergebnis abspeichern  ")
                   + QStringLiteral("\n") + QStringLiteral("Bitte überprüfen Sie das Prüfergebnis vor dem Abspeichern ");
        m_visual.text = m_visualTicked ? kVisualInOrder : QStringLiteral("Sichtprüfung nicht in Ordnung");
        m_finding = QStringLiteral("- Messprüfung nicht in Ordnung.");
        m_released = false;
        moveTo(Focus::VisualCheck);
        break;
    case PointEvaluation::Verdict::Incomplete:
    case PointEvaluation::Verdict::None:
        break;
    }
}

void BenchController::evaluate()
{
    runVerdict();
    emit changed();
}

void BenchController::clearInputs()
{
    for (int i = 0; i < 6; ++i) {
        Row &r = m_rows[size_t(i)];
        r.measured.clear();
        r.deviation.clear();
        r.percent.clear();
        r.result.clear();
        r.resultColor = baseColor(i);
    }
    moveTo(Focus::Measured, 0);
    emit changed();
}

void BenchController::fullClear()
{
    for (int i = 0; i < 6; ++i) {
        Row &r = m_rows[size_t(i)];
        r.referenceColor = BenchColors::yellow();
        r.measured.clear();
        r.reference.clear();
        r.permitted.clear();
        r.deviation.clear();
        r.percent.clear();
        r.result.clear();
        r.resultColor = baseColor(i);
    }
    m_visual = {QString(), BenchColors::white()};
    m_finding.clear();
    m_status.clear();
    m_identifier.text.clear();
    m_range.text.clear();
    m_kind.text.clear();
    m_tolerance.text.clear();
    m_released = false;
}

void BenchController::clearAll()
{
    fullClear();
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Test-point templates

void BenchController::applyTemplate(Template which)
{
    const bool gaugeBlocks = which == Template::GaugeBlocks150 || which == Template::GaugeBlocks300;
    if (which == Template::Percent || which == Template::PercentWhole) {
        if (m_range.text.size() < 3) {
            m_range.color = BenchColors::red();
            emit changed();
            return;
        }
        QString collected;
        const auto end = ToleranceRule::rangeNumber(m_range.text, &collected);
        if (!end) {
            conversionError(collected);
            return;
        }
        if (*end < 0.01)
            return;
        // Whole numbers only where they say enough: below 8 they would be 2 / 5 / 8.
        const int decimals = (which == Template::PercentWhole && *end >= 8) ? 0 : 2;
        const double points[] = {*end / 100 * 20, *end / 100 * 60, *end};
        for (int point = 0; point < 3; ++point) {
            const QString value = NumberText::fixed(points[point], decimals) + QLatin1Char(' ');
            m_rows[size_t(2 * point)].reference = value;
            m_rows[size_t(2 * point + 1)].reference = value;
        }
        setThreePointLabels();
    } else if (gaugeBlocks) {
        const bool small = which == Template::GaugeBlocks150;
        const QString values[] = {QStringLiteral("0"), small ? QStringLiteral("41,3") : QStringLiteral("131,4"),
                                  small ? QStringLiteral("131,4") : QStringLiteral("281,2")};
        for (int point = 0; point < 3; ++point) {
            m_rows[size_t(2 * point)].reference = values[point];
            m_rows[size_t(2 * point + 1)].reference = values[point];
        }
        setThreePointLabels();
        if (m_tolerance.text.size() < 3)
            m_tolerance.text = kGaugeTolerance;
        const QString fallback = small ? kRangeDefault150 : kRangeDefault300;
        if (m_range.text.size() > 3) {
            QString collected;
            const auto end = ToleranceRule::rangeNumber(m_range.text, &collected);
            if (!end) {
                conversionError(collected);
                return;
            }
            if ((small && *end > 150) || (!small && *end < 290))
                m_range.text = fallback;
        } else if (m_range.text.size() < 3) {
            m_range = {fallback, BenchColors::red()};
        }
    } else {
        const char *caliperLabels[] = {"1", "2", "3", "", "Innen", "Tief"};
        const QString values[] = {QStringLiteral("0"), QStringLiteral("41,3"), QStringLiteral("131,4"),
                                  QString(), m_normals->values().inside, m_normals->values().depth};
        for (size_t i = 0; i < 6; ++i) {
            m_rows[i].label = QString::fromLatin1(caliperLabels[i]);
            m_rows[i].reference = values[i];
        }
        if (m_tolerance.text.size() < 3)
            m_tolerance.text = kGaugeTolerance;
        if (m_range.text.size() < 3)
            m_range.text = kRangeDefault150;
    }
    computeTolerance();
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Bottom fields, options

void BenchController::setVisualTicked(bool on)
{
    m_visualTicked = on;
    emit changed();
}

void BenchController::setVisualCheck(const QString &text)
{
    m_visual = {text, BenchColors::white()};
    emit changed();
}

void BenchController::setFinding(const QString &text)
{
    m_finding = text;
    emit changed();
}

void BenchController::setReleased(bool released)
{
    m_released = released;
    emit changed();
}

void BenchController::setTestDate(const QDate &date)
{
    m_testDate = date;
    emit changed();
}

void BenchController::setInspector(const QString &text)
{
    m_inspector = {text, BenchColors::moneyGreen()};
    emit changed();
}

void BenchController::setInspectorText(const QString &text)
{
    m_inspector.text = text;
    emit changed();
}

void BenchController::setInterval(const QString &text)
{
    m_interval = {text, BenchColors::white()};
    emit changed();
}

void BenchController::showHelp()
{
    m_prompter.message(Prompter::Kind::Information, helpText());
}

void BenchController::chooseReference()
{
    emit showTab(TestModuleController::Tab::References);
}

void BenchController::createSelection()
{
    emit printPageRequested();
}

void BenchController::setNachpruefung(bool on)
{
    m_options.nachpruefung = on;
    emit changed();
}

void BenchController::setPointMode(PointMode mode)
{
    m_options.points = mode;
    emit changed();
}

void BenchController::setClearAfterSave(bool on)
{
    m_options.clearAfterSave = on;
    emit changed();
}

void BenchController::setTakeReference(bool on)
{
    m_options.takeReference = on;
    emit changed();
}

void BenchController::setPercentMode(PercentMode mode)
{
    m_options.percent = mode;
    if (mode != PercentMode::Off)
        computeTolerance();
    emit changed();
}

void BenchController::setAutoReference(bool on)
{
    m_options.autoReference = on;
    emit changed();
}

void BenchController::setSummaryBeforeSave(bool on)
{
    m_options.summary = on;
    emit changed();
}

void BenchController::setRefreshSelection(bool on)
{
    m_options.refreshSelection = on;
    emit changed();
}

void BenchController::setReminder(bool on)
{
    m_options.reminder = on;
    emit changed();
}

void BenchController::setToleranceSign(bool on)
{
    m_options.toleranceSign = on;
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Normals taken into the entry grid by a double-click

namespace {
const QString kNormalsChanged = QStringLiteral("Sie haben die Normale geändert, klicken Sie auf Toleranz berechnen, wenn Sie "
                                               "die Werte vollständig eingegeben haben.");
}

void BenchController::copyNormalThree(int index)
{
    if (index < 0 || index > 2)
        return;
    const QString value = m_normals->values().three[size_t(index)];
    m_rows[size_t(2 * index)].reference = value;
    m_rows[size_t(2 * index + 1)].reference = value;
    m_status = kNormalsChanged;
    emit changed();
}

void BenchController::copyNormalSix(int index)
{
    if (index < 0 || index > 5)
        return;
    m_rows[size_t(index)].reference = m_normals->values().six[size_t(index)];
    m_status = kNormalsChanged;
    emit changed();
}

void BenchController::copyCaliperInside()
{
    m_rows[4].reference = m_normals->values().inside;
    m_status = kNormalsChanged;
    emit changed();
}

void BenchController::copyCaliperDepth()
{
    m_rows[5].reference = m_normals->values().depth;
    m_status = kNormalsChanged;
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// Saving

CalibrationRecord BenchController::record() const
{
    CalibrationRecord::Values values;
    values.identifier = m_identifier.text;
    values.kind = m_kind.text;
    values.range = m_range.text;
    values.tolerance = m_tolerance.text;
    values.referenceId = m_referenceId.text;
    values.inspector = m_inspector.text;
    values.visualCheck = m_visual.text;
    values.finding = m_finding;
    values.instrumentData = m_instrumentData;
    values.address = m_address;
    for (size_t i = 0; i < 6; ++i) {
        const Row &r = m_rows[i];
        values.points[i] = {r.label, r.measured, r.reference, r.permitted, r.deviation, r.percent, r.result};
    }
    values.released = m_released;
    values.testDate = m_testDate;
    values.interval = m_interval.text;
    values.toleranceSign = m_options.toleranceSign;
    return CalibrationRecord(values);
}

void BenchController::save()
{
    // A module to save into.
    if (!moduleOpen()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
        emit showTab(TestModuleController::Tab::ModuleManagement);
        return;
    }
    m_summary = Summary{};
    m_lastCalibrated.clear();
    // Without the summary option the record is saved at once.
    if (!m_options.summary) {
        saveNow();
        return;
    }
    // The summary box: each value, red where it is empty.
    bool badInterval = false;
    const auto next = record().nextTestDate(&badInterval);
    if (badInterval) {
        conversionError(m_interval.text);
        return;
    }
    auto line = [](const QString &caption, const QString &value) { return SummaryLine{caption + value, value.isEmpty()}; };
    m_summary.database = line(QStringLiteral("Datenbankmodul:   "), QFileInfo(m_module.path()).fileName());
    m_summary.testDate = line(QStringLiteral("Prüfdatum            "), DateText::format(m_testDate));
    m_summary.nextTest = {QStringLiteral("Nächste Prü."), blank(m_interval.text)};
    m_summary.nextTestDate = next.value_or(QDate());
    m_summary.inspector = line(QStringLiteral("Geprüft von    "), m_inspector.text);
    m_summary.referenceId = line(QStringLiteral("Referenz ID    "), m_referenceId.text);
    m_summary.identifier = line(QStringLiteral("Kennung        "), m_identifier.text);
    m_summary.kind = line(QStringLiteral("Messmittelname       - "), m_kind.text);
    m_summary.visualCheck = line(QStringLiteral("Visuelle Prüfung    - "), m_visual.text);
    m_summary.finding = line(QStringLiteral("Kalibrier Prüfung    "), m_finding);
    m_summary.state = {m_released ? QStringLiteral("Prüfstatus:  Freigegeben") : QStringLiteral("Prüfstatus:  Nicht Freigegeben"),
                       false};
    m_summary.interval = line(QStringLiteral("Prüfintervall "), m_interval.text);
    m_summary.visible = true;
    emit changed();
}

void BenchController::confirmSummary()
{
    saveNow();
}

void BenchController::cancelSummary()
{
    m_summary.visible = false;
    emit changed();
}

void BenchController::finishSave(const QString &status)
{
    // The clear comes first, so the status line keeps saying what became of the record and
    // the register.
    if (m_options.clearAfterSave)
        fullClear();
    m_status = status;
}

void BenchController::saveNow()
{
    // The summary closes; the module may have been closed meanwhile.
    m_summary.visible = false;
    if (!moduleOpen()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
        emit showTab(TestModuleController::Tab::ModuleManagement);
        emit changed();
        return;
    }
    bool badInterval = false;
    record().nextTestDate(&badInterval);
    if (badInterval) {
        conversionError(m_interval.text);
        return;
    }
    const QString identifier = m_identifier.text;

    // Saved before?
    if (const auto count = BenchStore::countRecords(m_module.db(), identifier); count && *count > 0) {
        emit changed();
        const QString question =
            QStringLiteral("Die Kennung ") + identifier + QStringLiteral(" wurde schon ") + QString::number(*count)
            + QStringLiteral(" mal im Prüfmodul gespeichert.") + QStringLiteral("\n\n")
            + QStringLiteral("Möchten Sie ein weiteren Kalibrierbericht für ") + identifier + QStringLiteral(" eintragen.")
            + QStringLiteral("\n\n") + QStringLiteral(" Sie haben die Möglichkeit die Datensätze nachträglich")
            + QStringLiteral("\n") + QStringLiteral(" in der Prüfmodul - Verwaltung zu ändern oder zu löschen. ");
        if (m_prompter.message(Prompter::Kind::Warning, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
            emit changed();
            return;
        }
    }

    // The calibration record.
    const CalibrationRecord calibration = record();
    QString error;
    if (!BenchStore::appendRecord(m_module.db(), calibration.columns(), &error)) {
        // Nothing stored, the register untouched.
        m_released = false;
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim Abspeichern.\n"));
        finishSave(QStringLiteral("Datensatz Fehler "));
        m_visual.text.clear();
        emit changed();
        return;
    }

    // Stored: the counters, and the address goes with the record.
    m_status = QStringLiteral("Daten gespeichert");
    m_recordCount = m_module.recordCount();
    m_lastCalibrated = identifier;
    m_address = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    emit recordStored();

    // The register: last test date and state together, or neither.
    const CalibrationRecord::InstrumentUpdate instrument = calibration.instrumentUpdate();
    const BenchStore::UpdateResult update =
        BenchStore::updateInstrument(m_data.db(), instrument.identifier, instrument.testDate, instrument.state);
    switch (update.outcome) {
    case BenchStore::Update::Updated: {
        const QString status = QStringLiteral("Daten gespeichert und die Messmittel - Datenbank mit Kalibrierdatum und Zustand "
                                              "aktualisiert");
        m_status = status;
        emit registerUpdated();
        if (m_options.refreshSelection)
            m_selection.build(CurrentSelection::Kind::Pruefliste);
        emit changed();
        if (m_options.reminder)
            m_prompter.message(Prompter::Kind::Information,
                               QStringLiteral("Daten gespeichert und die Messmittel-Datenbank aktualisiert\n--- Alte Prüfmarke "
                                              "entfernen \n--- Falls Messmittel i. O. neue Prüfmarke anbringen.  "));
        finishSave(status);
        emit changed();
        m_prompter.beep();
        break;
    }
    case BenchStore::Update::NotFound:
        m_released = false;
        finishSave(QStringLiteral("Daten gespeichert :  Unbekannten Kennung ") + identifier
                   + QStringLiteral(" Datum und Status nicht Aktualisiert"));
        emit changed();
        break;
    case BenchStore::Update::ReadFailed:
    case BenchStore::Update::WriteFailed: {
        const QString status = QStringLiteral("Daten gespeichert: Datenbank nicht Aktualisiert");
        m_status = status;
        emit changed();
        m_prompter.message(Prompter::Kind::Error, status);
        finishSave(status);
        emit changed();
        m_prompter.beep();
        m_prompter.beep();
        break;
    }
    }
}
