#pragma once

#include "common/Prompter.h"
#include "testmodule/CalibrationRecord.h"
#include "testmodule/NormalsController.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/ToleranceRule.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class CurrentSelection;
class RegisterData;
class TestModule;

// The colours of the bench (RGB values of the entry tab).
namespace BenchColors {
inline QColor white() { return QColor(255, 255, 255); }
inline QColor grey() { return QColor(229, 229, 229); }
inline QColor yellow() { return QColor(255, 255, 0); }
inline QColor paleYellow() { return QColor(236, 234, 168); }
inline QColor red() { return QColor(255, 0, 0); }
inline QColor green() { return QColor(0, 128, 0); }
inline QColor aqua() { return QColor(0, 255, 255); }
inline QColor paleAqua() { return QColor(168, 255, 255); }
inline QColor moneyGreen() { return QColor(192, 220, 192); }
inline QColor black() { return QColor(0, 0, 0); }
} // namespace BenchColors

// The calibration bench, the first tab of page "Prüfmodulverwaltung": everything the tab shows
// (texts, colours, choices, the field that gets the cursor) and every action behind it. The
// inspector picks an instrument from the current selection, reads it at three or six test
// points, gets a verdict per point and overall, and saves a calibration record into the open
// module; saving also sets the instrument's last test date and state in the register. The
// normals beside the grid are their own controller (normals()); the record is built by
// CalibrationRecord.
//
// Rows are numbered 0 to 5 (the tab's rows 1 to 6). Nothing is written anywhere until saving,
// except the stored sets of normals.
class BenchController final : public QObject {
    Q_OBJECT
public:
    enum class PointMode { Automatic, Three, Six };          // "Automatisch" / " 3 " / "6"
    using PercentMode = ToleranceRule::PercentMode;          // "Aus" / "% v.E" / "% v.M."
    enum class Focus { None, Measured, VisualCheck, Save };  // where the cursor goes
    enum class Template { Percent, PercentWhole, GaugeBlocks150, GaugeBlocks300, CaliperSet };

    struct Field {
        QString text;
        QColor color;
    };
    struct Row {
        QString label, measured, reference, permitted, deviation, percent, result;
        QColor labelColor, measuredColor, referenceColor, permittedColor, deviationColor, percentColor, resultColor;
    };
    using Address = CalibrationRecord::Address;
    struct SummaryLine {
        QString text;
        bool red = false;
    };
    // The box "Bitte überprüfen Sie die  Daten, bevor Sie abspeichern".
    struct Summary {
        bool visible = false;
        SummaryLine database, testDate, nextTest, interval, referenceId, inspector;
        SummaryLine identifier, kind, visualCheck, finding, state;
        QDate nextTestDate; // the date field of "Nächste Prü."; invalid when there is none
    };
    struct Options {
        bool nachpruefung = true;
        PointMode points = PointMode::Automatic;
        bool clearAfterSave = true;        // Nach "Speichern" löschen
        bool takeReference = true;         // "Referenzwert bei leerem Feld übernehmen"
        PercentMode percent = PercentMode::Off;
        bool autoReference = true;         // "ReferenzID automatsch suchen"
        bool summary = true;               // "Zusammenfassung vor dem Speichern anzeigen."
        bool refreshSelection = true;      // "Auswahl aktuallisieren  Datum > ausfiltern "
        bool refreshSelectionVisible = false;
        bool reminder = true;              // "Hinweis nach dem Speichern anzeigen"
        bool toleranceSign = true;         // "Toleranz  ± Zeichen  einfügen" (summary box)
    };

    BenchController(TestModule &module, RegisterData &data, CurrentSelection &selection, Prompter &prompter,
                    QObject *parent = nullptr);
    ~BenchController() override;

    // Runs the module's open action ("Prüfmodul laden") and returns whether a module is open
    // afterwards. Without it the bench only checks whether one is open.
    void setOpenModuleAction(std::function<bool()> open) { m_openModule = std::move(open); }

    // Built-in lists.
    QStringList kindEntries() const { return m_kinds; }
    static QStringList toleranceEntries();
    static QStringList visualCheckEntries();
    static QStringList findingEntries();
    // Key rule of every number field: digits, the decimal comma and Backspace pass, a full stop
    // becomes a comma, every other key is dropped (nothing returned).
    static std::optional<QChar> numberKey(QChar key);

    // Header.
    const Field &identifier() const { return m_identifier; } // "Kennung"
    const Field &kind() const { return m_kind; }             // "Messmittel"
    const Field &range() const { return m_range; }           // "Messbereich"
    const Field &tolerance() const { return m_tolerance; }   // "Toleranz"
    const Field &referenceId() const { return m_referenceId; } // "ReferenzID"
    QString referenceName() const { return m_referenceName; } // "Referenz:"
    QString referenceSize() const { return m_referenceSize; } // "Normal"
    QColor quickSelectionColor() const { return m_quickSelectionColor; }
    // An entry of the quick selection was chosen: the field turns yellow again.
    void quickSelectionChosen();

    // Entry grid.
    const Row &row(int row) const { return m_rows.at(size_t(row)); }
    bool threePointLayout() const;
    bool sixPointLayout() const;

    // Bottom and status box.
    bool visualTicked() const { return m_visualTicked; }
    const Field &visualCheck() const { return m_visual; }
    QString finding() const { return m_finding; }
    bool released() const { return m_released; } // "Freigegeben" selected, else "Nicht freigegeben"
    QDate testDate() const { return m_testDate; }
    const Field &inspector() const { return m_inspector; }
    const Field &interval() const { return m_interval; }
    QString statusLine() const { return m_status; }
    QStringList instrumentData() const { return m_instrumentData; } // Name 1, Name 2, Lagerort, Lagerfach, Bemerkung
    Address instrumentAddress() const { return m_address; }
    int recordCount() const { return m_recordCount; }         // "Geprüfte Messmittel"
    QString lastCalibrated() const { return m_lastCalibrated; } // "Zuletzt kalibriert:"
    QString dateLabel() const;                                 // "Dat. <=  " and the selection's date
    Focus focus() const { return m_focus; }
    int focusRow() const { return m_focusRow; } // the row for Focus::Measured
    const Options &options() const { return m_options; }
    // Group "Normale" and group "Messschieber Form A1    (C + D)".
    NormalsController &normals() { return *m_normals; }
    const NormalsController &normals() const { return *m_normals; }
    const Summary &summary() const { return m_summary; }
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
    enum class Outcome { Done, Stopped, BadNumber };

    Outcome computeTolerance();
    void loadPoints(const QSqlRecord &record, bool moreThanThree);
    void runVerdict();
    void saveNow();
    void finishSave(const QString &status);
    void fullClear();
    void conversionError(const QString &text);
    void moveTo(Focus focus, int row = -1);
    bool moduleOpen() const;
    CalibrationRecord record() const; // the record of the bench as it stands
    void setThreePointLabels();
    std::array<QString, 6> references() const;
    std::array<QString, 6> labels() const;
    std::array<QString, 6> results() const;
    static QColor baseColor(int row);

    TestModule &m_module;
    RegisterData &m_data;
    CurrentSelection &m_selection;
    Prompter &m_prompter;
    std::function<bool()> m_openModule;
    NormalsController *m_normals;

    QStringList m_kinds;
    Field m_identifier, m_kind, m_range, m_tolerance, m_referenceId;
    QString m_referenceName, m_referenceSize;
    QColor m_quickSelectionColor;
    std::array<Row, 6> m_rows;
    bool m_visualTicked = false;
    Field m_visual;
    QString m_finding;
    bool m_released = false;
    QDate m_testDate;
    Field m_inspector;
    Field m_interval;
    QString m_status;
    QStringList m_instrumentData;
    Address m_address;
    int m_recordCount = 0;
    QString m_lastCalibrated;
    Focus m_focus = Focus::None;
    int m_focusRow = -1;
    Options m_options;
    Summary m_summary;
};
