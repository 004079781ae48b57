#pragma once

#include <QWidget>
#include <array>

class BenchController;
class QuickSelection;
class TestModuleController;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableView;

// The calibration bench: the current selection to pick from, the instrument header, the six
// test rows, the verdict, the options, the status box, the normals and the summary.
class BenchPanel final : public QWidget {
    Q_OBJECT
public:
    // The panel's push buttons (object names in brackets).
    struct Buttons {
        QPushButton *createSelection = nullptr;   // "Prüfliste  erstellen" (createSelectionButton)
        QPushButton *chooseReference = nullptr;   // "Referenz auswählen" (chooseReferenceButton)
        QPushButton *computeTolerances = nullptr; // "Toleranz  berechnen" (computeTolerancesButton)
        QPushButton *evaluate = nullptr;          // "Auswerten" (evaluateButton)
        QPushButton *clearInputs = nullptr;       // "Del Eingabefelder" (clearInputsButton)
        QPushButton *save = nullptr;              // "Speichern" (saveButton)
        QPushButton *help = nullptr;              // "H" of the options (helpButton)
        QPushButton *previousNormals = nullptr;   // "<" (previousNormalsButton)
        QPushButton *nextNormals = nullptr;       // ">" (nextNormalsButton)
        QPushButton *newNormals = nullptr;        // "+  Neu" (newNormalsButton)
        QPushButton *changeNormals = nullptr;     // "Ändern" (changeNormalsButton)
        QPushButton *summaryOk = nullptr;         // "OK" of the summary box (summaryOkButton)
        QPushButton *summaryCancel = nullptr;     // "Abbrechen" of the summary box (summaryCancelButton)
    };

    explicit BenchPanel(QWidget *parent = nullptr);

    void bind(BenchController *bench, QAbstractItemModel *selection);
    // The quick selection's entries and choice; a scanned instrument is loaded.
    void bindQuickSelection(QuickSelection *quick);
    // The client of the open module in the info box.
    void bindModule(TestModuleController *modules);
    QTableView *selectionGrid() const { return m_selection; }
    QComboBox *quickSelection() const { return m_quick; }
    // Row `row` of the selection is chosen as a click on it would choose it.
    void chooseSelectionRow(int row);
    QLineEdit *measuredField(int row) const { return m_fields[static_cast<size_t>(row)][1]; }
    QLineEdit *field(int row, int column) const { return m_fields[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
    QLineEdit *identifierField() const { return m_identifier; }
    QComboBox *toleranceField() const { return m_tolerance; }
    QComboBox *kindField() const { return m_kind; }
    QLineEdit *rangeField() const { return m_range; }
    QLineEdit *intervalField() const { return m_interval; }
    QComboBox *visualCheckField() const { return m_visual; }
    QLabel *statusLabel() const { return m_status; }
    QRadioButton *releasedChoice() const { return m_released; }
    QRadioButton *notReleasedChoice() const { return m_notReleased; }
    QGroupBox *summaryBox() const { return m_summary; }
    QLineEdit *nextTestDateField() const { return m_nextTestDate; }
    const Buttons &buttons() const { return m_buttons; }
    QLabel *recordCountLabel() const { return m_recordCount; }
    // The entries of the quick selection's list; the typed text stays.
    void setQuickSelectionEntries(const QStringList &entries);
    // The client address of the open module.
    void setInfobox(const QString &text);

signals:
    // The quick selection chose an identifier prefix: rebuild the selection as "Prüfliste".
    void quickSelectionChosen(const QString &text);
    // The quick selection got the focus: its list is to be rebuilt (setQuickSelectionEntries).
    void quickSelectionEntered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void applyFocus();
    // Minimum widths from the current font: every value shows whole.
    void fitWidths();
    int measuredRow(QObject *watched) const;

    BenchController *m_bench = nullptr;
    Buttons m_buttons;
    QTableView *m_selection;
    QComboBox *m_quick;
    QLabel *m_dateLabel;
    QLineEdit *m_identifier;
    QComboBox *m_kind;
    QLineEdit *m_range;
    QComboBox *m_tolerance;
    QLineEdit *m_referenceId;
    QLabel *m_referenceName;
    QLabel *m_referenceSize;
    std::array<std::array<QLineEdit *, 7>, 6> m_fields{};
    QCheckBox *m_visualTick;
    QComboBox *m_visual;
    QComboBox *m_finding;
    QRadioButton *m_notReleased;
    QRadioButton *m_released;
    QCheckBox *m_nachpruefung;
    QRadioButton *m_automatic, *m_three, *m_six;
    QCheckBox *m_clearAfterSave, *m_takeReference, *m_autoReference, *m_summaryOption, *m_refresh, *m_reminder;
    QRadioButton *m_percentEnd, *m_percentMeasured, *m_percentOff;
    QLabel *m_recordCount;
    QLabel *m_lastCalibrated;
    QLineEdit *m_interval;
    QLabel *m_status;
    std::array<QLabel *, 5> m_data{};
    QPlainTextEdit *m_infobox;
    std::array<QLineEdit *, 3> m_three3{};
    std::array<QLineEdit *, 6> m_six6{};
    QCheckBox *m_normalsApply;
    QLineEdit *m_caliperPrefix, *m_inside, *m_depth;
    QCheckBox *m_caliperApply;
    QLabel *m_setNumber;
    QGroupBox *m_summary;
    QScrollArea *m_rightColumn;
    std::array<QLabel *, 11> m_summaryLines{}; // module group (6 lines), then group "Messmittel"
    QLineEdit *m_nextTestDate;
    QCheckBox *m_toleranceSign;
    bool m_refreshing = false;
};
