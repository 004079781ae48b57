#pragma once

#include <QKeySequence>
#include <QWidget>
#include <array>

class LookupCombo;
class OverviewController;
class PictureView;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RangeList;
class ScrapController;
class ScrapPanel;
class StatusLamp;

// Page "Übersicht": the overview grid, search and sort, the detail groups of the current
// record, the lock lamps, the date mode and the picture panel.
class OverviewPage final : public QWidget {
    Q_OBJECT
public:
    explicit OverviewPage(QWidget *parent = nullptr);

    void bind(OverviewController *controller, RangeList *ranges);
    void bindScrapping(ScrapController *scrap);
    ScrapPanel *scrapPanel() const { return m_scrapPanel; }
    QDateEdit *referenceDate() const { return m_referenceDate; }
    QTableView *grid() const { return m_grid; }
    QComboBox *searchField() const { return m_search; }
    QPushButton *findButton() const { return m_find; }
    // "Etikett drucken": the label of the current instrument.
    QPushButton *labelButton() const { return m_labelButton; }
    QPushButton *historyButton() const { return m_historyButton; }
    QPushButton *changeLogButton() const { return m_changeLogButton; }
    // Ctrl+F anywhere on the page: the search field gets the focus with its text selected, so a
    // scanned identifier replaces it.
    static QKeySequence searchShortcut() { return QKeySequence(Qt::CTRL | Qt::Key_F); }
    void focusSearch();
    QCheckBox *sortedBox() const { return m_sorted; }
    QCheckBox *byNameBox() const { return m_byName; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *checkenButton() const { return m_checken; }
    QPushButton *pictureButton() const { return m_pictureButton; }
    QPushButton *dateModeButton() const { return m_dateMode; }
    QPushButton *storeLastButton() const { return m_storeLast; }
    QPushButton *storeFirstButton() const { return m_storeFirst; }
    QPushButton *changeRecordButton() const { return m_changeRecord; }
    QPushButton *scrapButton() const { return m_scrapButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    LookupCombo *holderSecondField() const { return m_holderSecond; }
    QWidget *legend() const { return m_legend; }
    QComboBox *intervalField() const { return m_interval; }
    QLabel *warningPicture() const { return m_warning; }
    QGroupBox *group(int index) const { return m_groups[static_cast<size_t>(index)]; }
    StatusLamp *lamp(int index) const { return m_lamps[static_cast<size_t>(index)]; }
    QAction *writeProtectAction() const { return m_writeProtect; }
    QLineEdit *identifierField() const { return m_identifier; }
    PictureView *pictureView() const { return m_picture; }
    LookupCombo *pictureChoice() const { return m_pictureChoice; }
    QCheckBox *pictureChoiceBox() const { return m_pictureUnlock; }
    // "Zur Übersicht" on page "Einstellungen" hides the technical columns of the overview first.
    void hideTechnicalColumns();

signals:
    void changeRecordRequested(); // "Datensatz ändern"
    void labelRequested();        // "Etikett drucken"
    void historyRequested();      // "Verlauf"
    void changeLogRequested();    // "Änderungen"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void currentChanged();
    // "Find": the text of the search field becomes the search.
    void runSearch();
    // Enter in the search field: a scanned identifier selects its instrument (see the controller).
    void enterSearch();

    OverviewController *m_controller = nullptr;
    QComboBox *m_search;
    QPushButton *m_find;
    QPushButton *m_labelButton;
    QPushButton *m_historyButton;
    QPushButton *m_changeLogButton;
    QCheckBox *m_sorted;
    QCheckBox *m_byName;
    QLabel *m_count;
    QTableView *m_grid;
    QAction *m_writeProtect;
    std::array<QGroupBox *, 3> m_groups{};
    std::array<StatusLamp *, 3> m_lamps{};
    QLineEdit *m_identifier;
    LookupCombo *m_holderFirst;
    LookupCombo *m_holderSecond;
    QLabel *m_staffNumber;
    QLineEdit *m_remark;
    LookupCombo *m_address;
    LookupCombo *m_kind;
    QLineEdit *m_kindCode;
    LookupCombo *m_place;
    LookupCombo *m_compartment;
    LookupCombo *m_state;
    QComboBox *m_range;
    std::array<QLineEdit *, 10> m_values{};
    QLineEdit *m_tolerance;
    QLineEdit *m_firstInspection;
    QLineEdit *m_lastInspection;
    QComboBox *m_interval;
    QWidget *m_statusPanel;
    QLabel *m_warning;
    QWidget *m_datePanel;
    QDateEdit *m_lastPicker;
    QDateEdit *m_firstPicker;
    QPushButton *m_storeLast;
    QPushButton *m_storeFirst;
    QPushButton *m_checken;
    QDateEdit *m_referenceDate;
    QWidget *m_legend;
    QPushButton *m_pictureButton;
    QPushButton *m_dateMode;
    QPushButton *m_changeRecord;
    QWidget *m_picturePanel;
    QLabel *m_pictureCaption;
    PictureView *m_picture;
    QByteArray m_pictureBytes; // what the view shows, decoded once
    LookupCombo *m_pictureChoice;
    QCheckBox *m_pictureUnlock;
    ScrapPanel *m_scrapPanel;
    QPushButton *m_scrapButton;
    QPushButton *m_deleteButton;
    bool m_refreshing = false;
};
