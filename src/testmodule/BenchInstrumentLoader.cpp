/*
 * Loads the instrument in a clicked row of the current selection onto the calibration bench.
 * Everything is written into the shared BenchState, and changed() is emitted so the views redraw.
 * selectInstrument works in a fixed order. It needs an open module, may divert to building a
 * Prüfliste, resets the bench and copies the record's columns. It then asks about earlier records
 * and runs the visual check, looks up the reference standard and hands the test points to
 * loadPoints. loadPoints fills the six rows, then calls BenchRows::computeTolerance and moves
 * focus to the first reading. Every question goes through the Prompter.
 */
#include "testmodule/BenchInstrumentLoader.h"

#include "common/DateText.h"
#include "instruments/CurrentSelection.h"
#include "testmodule/BenchRows.h"
#include "testmodule/BenchStore.h"
#include "testmodule/NormalsController.h"
#include "testmodule/TestModule.h"

#include <QSqlQueryModel>

namespace {

// Whitespace-only text counts as blank, so a fourth caliper reference made of spaces still drops
// that row.
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A value of the selected row; a column the selection lacks (a "Lagerortliste") reads empty.
QString column(const QSqlRecord &record, const QString &name)
{
    // indexOf returns -1 for a missing column, and the test turns that into an empty string
    // instead of reading an invalid field.
    const int index = record.indexOf(name);
    return index < 0 ? QString() : record.value(index).toString();
}

// A test value of the register: "." is how an empty master-data field is stored.
QString testValue(const QSqlRecord &record, int number)
{
    // Columns are named "Prüfwert 1" to "Prüfwert 6", so number 4 reads "Prüfwert 4". Trimming
    // comes before the "." test, so " . " also reads empty.
    const QString value = column(record, QStringLiteral("Prüfwert %1").arg(number)).trimmed();
    return value == QLatin1String(".") ? QString() : value;
}

} // namespace

// m_openModule defaults to asking isOpen(). Without setOpenModuleAction, the second test in
// moduleReady therefore sees the same state as the first.
BenchInstrumentLoader::BenchInstrumentLoader(BenchState &state, BenchRows &rows, TestModule &module,
                                             CurrentSelection &selection, NormalsController &normals, Prompter &prompter,
                                             QObject *parent)
    : QObject(parent), m_state(state), m_rows(rows), m_module(module), m_selection(selection), m_normals(normals),
      m_prompter(prompter), m_openModule([this] { return m_module.isOpen(); })
{
}

// A module to write into: opened now, or the way to create one. False when there is none.
bool BenchInstrumentLoader::moduleReady()
{
    if (m_module.isOpen())
        return true;
    // The hint is shown first and the open action runs after it. The action's return value is
    // ignored and isOpen() is asked again.
    m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)"));
    m_openModule();
    if (m_module.isOpen())
        return true;
    const auto answer = m_prompter.message(
        Prompter::Kind::Warning,
        QStringLiteral("Sie haben kein Prüfmodul geladen.\n\n\nMöchten Sie ein neues Prüfmodul erstellen."),
        Prompter::Buttons::YesNo);
    // Anything other than an explicit No switches to the module setup tab. Either way the load
    // stops, because false is returned below.
    if (answer != Prompter::Answer::No) {
        emit showTab(TestModuleController::Tab::ModuleSetup);
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Wählen Sie zunächst die Auftraggeberadresse.\n\nDanach klicken Sie auf  "
                                          ">Prüfmodul anlegen<"));
    }
    // Reached on every path without a module, so the view refreshes even when the user declined.
    emit changed();
    return false;
}

// Calibrating from anything but a "Prüfliste": offers one with the date a week back. True when
// the user took it (the selection is rebuilt and the click ends there).
bool BenchInstrumentLoader::offerPruefliste()
{
    // The quick-selection field is red while the user is asked and turns green once the Prüfliste
    // is built. A No leaves it red and returns false, so selectInstrument carries on with the
    // current selection.
    m_state.quickSelectionColor = BenchColors::red();
    emit changed();
    // addDays(-7) moves the settings date back exactly one week. The same value is shown in the
    // question and written back on Yes.
    const QDate earlier = m_selection.settings().date.addDays(-7);
    const QString question =
        QStringLiteral("Sie haben keine aktuelle Prüfliste erstell \nWählen Sie unten links im gelben (roten) Feld \nein "
                       "Messwerkzeug z. B.  MS =Messschieber\noder alle  (Leeauswahl)\nZusätzlich können Sie das Prüfdatum  "
                       "unter Prüfliste erstellen auswählen.\nZ.B.  Sie prüfen ab 11.11.2012 \nwählen Sie ein früheres Datum "
                       "10.11.2012\nDurch die Aktualisierung des Prüfdatums werden geprüfte Messmittel ausgefiltert.\n\nMöchte "
                       "Sie das ich das Datum (- 1 Woche) auf\n")
        + DateText::format(earlier) + QStringLiteral("\neinstell und die Messmittel anzeige.");
    if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return false;
    // The date and its filter are set and settingsChanged() is called before build(), so the
    // rebuilt Prüfliste is made with the new date filter.
    m_selection.settings().date = earlier;
    m_selection.settings().dateFilter = true;
    m_selection.settingsChanged();
    m_selection.build(CurrentSelection::Kind::Pruefliste);
    m_state.quickSelectionColor = BenchColors::green();
    emit changed();
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Wählen Sie jetzt ein Messmitteltyp (Grün) z. B. MS \n und klicken Sie auf eine "
                                      "Messmittelkennung"));
    // True makes selectInstrument stop: the clicked row index was taken from the selection as it
    // was before this rebuild.
    return true;
}

void BenchInstrumentLoader::selectInstrument(int selectionRow)
{
    QSqlQueryModel *model = m_selection.model();
    // An index outside the model returns at once, without any prompt or change to the state.
    if (selectionRow < 0 || selectionRow >= model->rowCount())
        return;
    // The row is taken as a QSqlRecord value before any prompt. All later column reads use this
    // copy.
    const QSqlRecord record = model->record(selectionRow);
    BenchState &s = m_state;

    // The module check comes first. The Prüfliste offer is reached only when a module is open.
    if (!moduleReady())
        return;
    // With a Prüfliste the offer is skipped. With any other kind, a No to the offer continues
    // loading from the clicked row.
    if (m_selection.kind() != CurrentSelection::Kind::Pruefliste && offerPruefliste())
        return;

    // A fresh start for the instrument: colours, address, visual check and release.
    s.quickSelectionColor = BenchColors::yellow();
    for (BenchState::Row &r : s.rows)
        r.referenceColor = BenchColors::yellow();
    s.referenceId.color = BenchColors::yellow();
    s.interval.color = BenchColors::white();
    s.address = BenchState::noAddress();
    s.visualTicked = false;
    s.released = false;

    // More than three test values?
    const bool moreThanThree = !(testValue(record, 6) + testValue(record, 5) + testValue(record, 4)).isEmpty();

    // The data of the previous instrument goes unless kept after saving.
    if (s.options.clearAfterSave) {
        // QStringList(5) holds five empty entries, one for each of the five instrument fields
        // filled below.
        s.instrumentData = QStringList(5);
        s.status.clear();
    }
    s.clear();

    // The interval, the instrument's data and address, and its identifier from the selection.
    s.interval.text = column(record, QStringLiteral("Intervall")).trimmed();
    // A missing interval is only marked red. The load goes on.
    if (s.interval.text.isEmpty())
        s.interval.color = BenchColors::red();
    s.instrumentData = {column(record, QStringLiteral("Name 1")).trimmed(), column(record, QStringLiteral("Name 2")).trimmed(),
                        column(record, QStringLiteral("Lagerort")).trimmed(), column(record, QStringLiteral("Lagerfach")).trimmed(),
                        column(record, QStringLiteral("Bemerkung")).trimmed()};
    s.address = {column(record, QStringLiteral("Anrede")).trimmed(),  column(record, QStringLiteral("Vorname")).trimmed(),
                 column(record, QStringLiteral("Name")).trimmed(),    column(record, QStringLiteral("Strasse")).trimmed(),
                 column(record, QStringLiteral("Ort")).trimmed(),     column(record, QStringLiteral("Telefon")).trimmed()};
    // Unlike most fields, the identifier is not trimmed. It is used as read for the record count,
    // the question, the caliper test and the two-character prefix.
    const QString identifier = column(record, QStringLiteral("Kennung"));
    s.identifier.text = identifier;

    // Tested before in this module?
    if (const auto count = BenchStore::countRecords(m_module.db(), identifier); count && *count > 0) {
        emit changed();
        const QString question = QStringLiteral("Die Kennung ") + identifier + QStringLiteral(" wurde schon überprüft.")
                                 + QStringLiteral("\n\nMöchten Sie ein weiteren Kalibrierbericht für ") + identifier
                                 + QStringLiteral(" eintragen.");
        // On anything but Yes the load stops after the reset and the copied fields. Kind, range,
        // visual check, reference and points are not touched.
        if (m_prompter.message(Prompter::Kind::Warning, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
            emit changed();
            return;
        }
    }

    // Kind, range and tolerance; an inspector not yet chosen shows red.
    s.kind.text = column(record, QStringLiteral("Werkzeugname"));
    s.range.text = column(record, QStringLiteral("Messbereich")).trimmed();
    s.setTolerance(column(record, QStringLiteral("Toleranz")).trimmed());
    // The prefix is the identifier's first two characters plus ";", e.g. "MS;" for "MS0123". It
    // selects the reference standard below.
    const QString prefix = identifier.left(2) + QLatin1Char(';');
    if (s.inspector.text.isEmpty())
        s.inspector.color = BenchColors::red();
    emit changed();

    // The visual and functional check.
    QString question = identifier + QLatin1Char(' ') + s.kind.text + QStringLiteral("\n\n");
    for (const QString &line : {QStringLiteral(" Sichtprüfung:  "), QStringLiteral("-  Messmittel gereinigt."),
                                QStringLiteral("-  Allgemeiner Zustand"), QStringLiteral("-  Lesbarkeit der Anzeige."),
                                QStringLiteral("-  Funktionsprüfung."), QStringLiteral("-  Das Messmittel ist vollständig,"),
                                QStringLiteral("Das Messmittel  ist in Ordnung ?             ")})
        question += line + QStringLiteral("\n\n");
    // Only Yes counts as passed. visualTicked is what runVerdict later reads when it decides
    // whether to release the instrument.
    if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
        s.visualTicked = true;
        s.status = QStringLiteral(" Sicht und Funktionsprüfung in Ordnung \n Achten Sie auf die Referenz bevor Sie Kalibrieren. \n "
                                  "Geben Sie die den Messwert ein und bestätigen Sie mit der ENTER Taste   ");
        s.visual.text = QStringLiteral("Sichtprüfung bestanden. ");
    } else {
        s.status = QStringLiteral(" Sicht und Funktionsprüfung nicht in Ordnung\n Sondern Sie das Messmttel aus.\n Machen Sie im "
                                  "roten Feld eine kurze Fehlerbeschreibung\nDanach Speichern Sie das Ergebis ab.");
        // A failed check marks the visual field red and sets the finding, but the points are still
        // loaded below.
        s.visual = {QStringLiteral("Sichtprüfung nicht bestanden. "), BenchColors::red()};
        s.finding = QStringLiteral(" - > Keine Kalibrierung durchgeführt");
        s.visualTicked = false;
    }

    // The mode options are only read below, never switched.

    // The reference standard named for this kind of instrument.
    if (s.options.autoReference) {
        // The previous reference is cleared first. An identifier without a standard therefore
        // shows an empty, red reference field, not the last instrument's.
        s.referenceId.text.clear();
        s.referenceName.clear();
        s.referenceSize.clear();
        if (const auto reference = BenchStore::referenceFor(m_module.db(), prefix)) {
            s.referenceId.text = reference->id;
            s.referenceName = reference->name;
            s.referenceSize = reference->size;
        } else {
            s.referenceId.color = BenchColors::red();
        }
    }

    // The test points, with their permitted deviations.
    loadPoints(record, moreThanThree);
    emit changed();
}

// Three points, each read twice, or six (a caliper's last two are inside and depth); the
// references come from the register's test values unless the alternative normals apply.
void BenchInstrumentLoader::loadPoints(const QSqlRecord &record, bool moreThanThree)
{
    BenchState &s = m_state;
    const NormalsController::Values &normals = m_normals.values();
    const bool caliper = m_normals.isCaliper(s.identifier.text);
    // Example: Automatic mode on a caliper with only Prüfwert 1 to 3 gives six points only when
    // the caliper normals apply, otherwise three.
    bool six = s.options.points == BenchState::PointMode::Six;
    if (s.options.points == BenchState::PointMode::Automatic)
        six = moreThanThree || (caliper && normals.caliperApply);

    if (!six) {
        for (int point = 0; point < 3; ++point) {
            // Three mode fills pairs: point 0 goes to rows 0 and 1, point 1 to rows 2 and 3, point
            // 2 to rows 4 and 5. Each value is thus read twice. With normals.apply the register is
            // not read at all.
            const QString value = normals.apply ? normals.three[size_t(point)] : testValue(record, point + 1);
            s.rows[size_t(2 * point)].reference = value;
            s.rows[size_t(2 * point + 1)].reference = value;
        }
        s.setThreePointLabels();
    } else {
        for (int i = 0; i < 6; ++i)
            s.rows[size_t(i)].reference = normals.apply ? normals.six[size_t(i)] : testValue(record, i + 1);
        for (int i = 0; i < 4; ++i)
            s.rows[size_t(i)].label = QString::number(i + 1);
        if (caliper) {
            // On a caliper whose fourth reference is blank, row 3 loses its label and permitted
            // value. This leaves points 1 to 3 plus Innen and Tief.
            if (blank(s.rows[3].reference)) {
                s.rows[3].label.clear();
                s.rows[3].permitted.clear();
            }
            s.rows[4].label = QStringLiteral("Innen");
            s.rows[5].label = QStringLiteral("Tief");
            // The caliper normals overwrite rows 4 and 5 even when the register or the general
            // normals already filled them.
            if (normals.caliperApply) {
                s.rows[4].reference = normals.inside;
                s.rows[5].reference = normals.depth;
            }
        } else {
            s.rows[4].label = QStringLiteral("5");
            s.rows[5].label = QStringLiteral("6");
        }
    }
    // Runs after the references are set, since it derives every row's permitted deviation from
    // them. Its outcome is not checked; the focus moves to the first reading either way.
    m_rows.computeTolerance();
    s.moveTo(BenchState::Focus::Measured, 0);
}
