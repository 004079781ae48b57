#pragma once

#include "common/Prompter.h"
#include "testmodule/BenchColors.h"
#include "testmodule/BenchInstrumentLoader.h"
#include "testmodule/BenchRows.h"
#include "testmodule/BenchSave.h"
#include "testmodule/BenchState.h"
#include "testmodule/NormalsController.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestPointTemplates.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class CurrentSelection;
class RegisterData;
class TestModule;

// The calibration bench, the first tab of page "Prüfmodulverwaltung": everything the tab shows
// (texts, colours, choices, the field that gets the cursor) and every action behind it. The
// inspector picks an instrument from the current selection, reads it at three or six test
// points, gets a verdict per point and overall, and saves a calibration record into the open
// module; saving also sets the instrument's last test date and state in the register. The
// normals beside the grid are their own controller (normals()). The bench's state is a
// BenchState; its parts work on it: BenchInstrumentLoader (selecting an instrument), BenchRows
// (tolerances, readings, verdict), TestPointTemplates (the range's context menu) and BenchSave
// (summary and saving, through CalibrationRecord).
//
// Rows are numbered 0 to 5 (the tab's rows 1 to 6). Nothing is written anywhere until saving,
// except the stored sets of normals.
class BenchController final : public QObject {
    Q_OBJECT
public:
    using PointMode = BenchState::PointMode;     // "Automatisch" / " 3 " / "6"
    using PercentMode = BenchState::PercentMode; // "Aus" / "% v.E" / "% v.M."
    using Focus = BenchState::Focus;             // where the cursor goes
    using Template = TestPointTemplates::Template;
    using Field = BenchState::Field;
    using Row = BenchState::Row;
    using Address = BenchState::Address;
    using SummaryLine = BenchState::SummaryLine;
    using Summary = BenchState::Summary;
    using Options = BenchState::Options;

    BenchController(TestModule &module, RegisterData &data, CurrentSelection &selection, Prompter &prompter,
                    QObject *parent = nullptr);
    ~BenchController() override;

    // Runs the module's open action ("Prüfmodul laden") and returns whether a module is open
    // afterwards. Without it the bench only checks whether one is open.
    void setOpenModuleAction(std::function<bool()> open) { m_loader.setOpenModuleAction(std::move(open)); }

    // Built-in lists.
    QStringList kindEntries() const { return m_kinds; }
    static QStringList toleranceEntries();
    static QStringList visualCheckEntries();
    static QStringList findingEntries();
    // Key rule of every number field: digits, the decimal comma and Backspace pass, a full stop
    // becomes a comma, every other key is dropped (nothing returned).
    static std::optional<QChar> numberKey(QChar key);

    // Header.
    const Field &identifier() const { return m_state.identifier; } // "Kennung"
    const Field &kind() const { return m_state.kind; }             // "Messmittel"
    const Field &range() const { return m_state.range; }           // "Messbereich"
    const Field &tolerance() const { return m_state.tolerance; }   // "Toleranz"
    const Field &referenceId() const { return m_state.referenceId; } // "ReferenzID"
    QString referenceName() const { return m_state.referenceName; } // "Referenz:"
    QString referenceSize() const { return m_state.referenceSize; } // "Normal"
    QColor quickSelectionColor() const { return m_state.quickSelectionColor; }
    // An entry of the quick selection was chosen: the field turns yellow again.
    void quickSelectionChosen();

    // Entry grid.
    const Row &row(int row) const { return m_state.rows.at(size_t(row)); }
    bool threePointLayout() const;
    bool sixPointLayout() const;

    // Bottom and status box.
    bool visualTicked() const { return m_state.visualTicked; }
    const Field &visualCheck() const { return m_state.visual; }
    QString finding() const { return m_state.finding; }
    bool released() const { return m_state.released; } // "Freigegeben" selected, else "Nicht freigegeben"
    QDate testDate() const { return m_state.testDate; }
    const Field &inspector() const { return m_state.inspector; }
    const Field &interval() const { return m_state.interval; }
    QString statusLine() const { return m_state.status; }
    QStringList instrumentData() const { return m_state.instrumentData; } // Name 1, Name 2, Lagerort, Lagerfach, Bemerkung
    Address instrumentAddress() const { return m_state.address; }
    int recordCount() const { return m_state.recordCount; }         // "Geprüfte Messmittel"
    QString lastCalibrated() const { return m_state.lastCalibrated; } // "Zuletzt kalibriert:"
    QString dateLabel() const;                                 // "Dat. <=  " and the selection's date
    Focus focus() const { return m_state.focus; }
    int focusRow() const { return m_state.focusRow; } // the row for Focus::Measured
    const Options &options() const { return m_state.options; }
    // Group "Normale" and group "Messschieber Form A1    (C + D)".
    NormalsController &normals() { return *m_normals; }
    const NormalsController &normals() const { return *m_normals; }
    const Summary &summary() const { return m_state.summary; }
    static QString helpText();

    // Header actions.
    void enterKindField(); // rebuilds the kind list from the register's kinds
    void setIdentifier(const QString &text);
    void setKind(const QString &text);
    void setRange(const QString &text);
    void clickRange();
    void setTolerance(const QString &text);
    void clickTolerance();
    void leaveTolerance(); // runs the tolerance computation
    void setReferenceId(const QString &text);
    void clickReferenceId();
    // A standard taken on the reference tab ("ID übernehmen Prüfmodul", double-click).
    void takeReference(int id, const QString &name, const QString &size);

    // Selecting an instrument: a click on a row of the current selection.
    void selectInstrument(int selectionRow);

    // Entry grid actions.
    void setMeasured(int row, const QString &text);
    void setReference(int row, const QString &text);
    void setPermitted(int row, const QString &text);
    // A key in a measured-value field: any key clears the row's result; Enter evaluates it and
    // moves the cursor.
    void measuredKey(int row, bool enter);
    // Types a value and presses Enter.
    void enterMeasured(int row, const QString &text);
    void computeTolerances(); // "Toleranz  berechnen"
    void evaluate();          // "Auswerten"
    void clearInputs();       // "Del Eingabefelder"
    void clearAll();          // the full clear
    void applyTemplate(Template which); // context menu of "Messbereich"

    // Bottom and status box actions.
    void setVisualTicked(bool on);
    void setVisualCheck(const QString &text);
    void setFinding(const QString &text);
    void setReleased(bool released);
    void setTestDate(const QDate &date);
    // The inspector chosen or typed by the user: the field turns money green.
    void setInspector(const QString &text);
    // The inspector text as the program fills it in (from the settings): the colour stays.
    void setInspectorText(const QString &text);
    void setInterval(const QString &text);
    void showHelp(); // panel "H"
    void chooseReference(); // "Referenz auswählen"
    void createSelection(); // "Prüfliste  erstellen"

    // Options.
    void setNachpruefung(bool on);
    void setPointMode(PointMode mode);
    void setClearAfterSave(bool on);
    void setTakeReference(bool on);
    void setPercentMode(PercentMode mode); // "% v.E" and "% v.M." run the tolerance computation
    void setAutoReference(bool on);
    void setSummaryBeforeSave(bool on);
    void setRefreshSelection(bool on);
    void setReminder(bool on);
    void setToleranceSign(bool on);

    // A double-click on a normal or caliper value takes it into the references.
    void copyNormalThree(int index);
    void copyNormalSix(int index);
    void copyCaliperInside();
    void copyCaliperDepth();

    // Saving.
    void save();            // "Speichern"
    void confirmSummary();  // OK of the summary box
    void cancelSummary();   // Cancel of the summary box

signals:
    void changed();
    // The bench asks for another tab of the page (the module setup, management, references).
    void showTab(TestModuleController::Tab tab);
    // "Prüfliste  erstellen": show page "Druck - Prüfvorlage".
    void printPageRequested();
    // A calibration record was appended to the open module (refresh the record list).
    void recordStored();
    // Instrument records of the register changed (refresh the overview).
    void registerUpdated();

private:
    TestModule &m_module;
    RegisterData &m_data;
    CurrentSelection &m_selection;
    Prompter &m_prompter;
    NormalsController *m_normals;
    QStringList m_kinds;
    BenchState m_state;
    BenchRows m_rows;
    BenchInstrumentLoader m_loader;
    BenchSave m_save;
};
