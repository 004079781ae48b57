/*
 * Declares the page widget for composing and storing one instrument record. After construction,
 * bind ties it to an InstrumentEditController and a RangeList, and from then on the private
 * refresh redraws the widgets from the controller's draft. The accessors hand out its widgets to
 * code outside the class.
 */
#pragma once

#include "instruments/InstrumentEditController.h"

#include <QWidget>
#include <array>

class QCheckBox;
class Settings;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class HelpButton;
class QStackedWidget;
class QTableView;
class RangeList;
class StatusLamp;

// Page "Neu anlegen / ändern": the draft of an instrument record, its six steps and storing.
class InstrumentEditPage final : public QWidget {
    Q_OBJECT
public:
    explicit InstrumentEditPage(QWidget *parent = nullptr);

    void bind(InstrumentEditController *controller, RangeList *ranges);
    QDateEdit *inspectionDate() const { return m_lastInspection; }
    QDateEdit *firstInspectionDate() const { return m_firstInspection; }
    // "Messweiten automatisch" is remembered between runs.
    void bindSettings(Settings &settings);
    QCheckBox *autoFilter() const { return m_autoFilter; }
    QCheckBox *zeroFill() const { return m_zeroFill; }
    QLineEdit *numberField() const { return m_number; }
    QLineEdit *remarkField() const { return m_remark; }
    QTableView *selectionGrid() const { return m_grid; }
    QLabel *statusLine() const { return m_status; }
    QComboBox *intervalField() const { return m_interval; }
    QComboBox *filterField() const { return m_filter; }
    // The buttons of steps 1 to 5 ("1. WERKZEUG" to "5. MESSBEREICH").
    QPushButton *stepButton(InstrumentEditController::Step step) const { return m_stepButtons.at(static_cast<size_t>(step)); }
    QPushButton *addressButton() const { return m_addressButton; }
    QPushButton *chooseRecordButton() const { return m_chooseRecord; }
    QPushButton *cancelChangeButton() const { return m_cancelChange; }
    HelpButton *stepsHelpButton() const { return m_stepsHelp; }
    QPushButton *checkIdentifierButton() const { return m_checkIdentifier; }
    QPushButton *storeNewButton() const { return m_storeNew; }
    QPushButton *storeChangeButton() const { return m_storeChange; }
    QPushButton *rangeFilterButton() const { return m_filterButton; }
    // Uses operator[] without a check, so step must be 0 to 4.
    StatusLamp *lamp(int step) const { return m_lamps[static_cast<size_t>(step)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    // Null until bind; eventFilter and refresh do nothing while it is null.
    InstrumentEditController *m_controller = nullptr;
    RangeList *m_ranges = nullptr;
    // Indexed by Step value, in the same order as the lamps.
    std::array<QPushButton *, 5> m_stepButtons{};
    QPushButton *m_addressButton;
    QPushButton *m_chooseRecord;
    QPushButton *m_cancelChange;
    HelpButton *m_stepsHelp;
    QPushButton *m_checkIdentifier;
    QLabel *m_status;
    // Lamp i belongs to Step(i); eventFilter compares watched objects against these.
    std::array<StatusLamp *, 5> m_lamps{};
    QLabel *m_kindId;
    QLineEdit *m_kindName;
    QLineEdit *m_kindCode;
    QLineEdit *m_number;
    QCheckBox *m_zeroFill;
    QLineEdit *m_remark;
    QLabel *m_holderId;
    QLineEdit *m_holderFirst, *m_holderSecond, *m_staffNumber;
    QLabel *m_placeId;
    QLineEdit *m_place, *m_compartment;
    QLabel *m_stateId;
    QLineEdit *m_state;
    QComboBox *m_interval;
    QDateEdit *m_lastInspection;
    QDateEdit *m_firstInspection;
    QLabel *m_addressId;
    QLabel *m_rangeId;
    QLineEdit *m_range;
    // Test values 1 to 10 at indices 0 to 9, filled from the draft's values by refresh.
    std::array<QLineEdit *, 10> m_values{};
    QLineEdit *m_tolerance;
    QComboBox *m_filter;
    QPushButton *m_filterButton;
    QCheckBox *m_autoFilter;
    // Page 0 holds the help text and page 1 the selection grid.
    QStackedWidget *m_stack;
    QTableView *m_grid;
    QPushButton *m_storeNew;
    QPushButton *m_storeChange;
    // True only while refresh runs; the field lambdas skip writing into the draft while it is set.
    bool m_refreshing = false;
    int m_shownList = -1; // the list the grid was last sized for
};
