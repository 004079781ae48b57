#pragma once

#include "instruments/CurrentSelection.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

// The current selection on page "Druck - Prüfvorlage": the two list buttons, the filter field,
// the labels, the box "Ordnen        und      Filtern " and the grid.
class SelectionPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SelectionPanel(QWidget *parent = nullptr);

    void bind(CurrentSelection *selection);
    QDateEdit *untilDate() const { return m_date; }
    QComboBox *filterField() const { return m_filter; }
    QTableView *grid() const { return m_grid; }
    QGroupBox *orderBox() const { return m_orderBox; }
    QGroupBox *exportPanel() const { return m_exportPanel; }
    QPushButton *pruefListe() const { return m_pruefListe; }
    QPushButton *lagerortListe() const { return m_lagerortListe; }
    QLabel *countLabel() const { return m_count; }
    QLabel *listLabel() const { return m_list; }
    QLabel *keyLabel() const { return m_key; }
    QLabel *valueLabel() const { return m_value; }
    QLabel *untilLabel() const { return m_untilLabel; }
    QRadioButton *keyButton(int key) const { return m_keys[static_cast<size_t>(key)]; }
    // The sort boxes "Kennung", "Lagerort", "Name 2", "Name 1".
    QCheckBox *sortKennungBox() const { return m_sortKennung; }
    QCheckBox *sortLagerortBox() const { return m_sortLagerort; }
    QCheckBox *sortName2Box() const { return m_sortName2; }
    QCheckBox *sortName1Box() const { return m_sortName1; }
    QCheckBox *dateFilterBox() const { return m_dateFilter; }
    QCheckBox *exportBox() const { return m_exportBox; }
    // "Etiketten drucken": labels of the instruments of the list.
    QPushButton *labelsButton() const { return m_labels; }
    // "> Zellen<<<<": every column as wide as its widest text.
    void fitColumns();
    // "Prüfliste" or "Lagerortliste": the list is built with the settings the page shows now.
    void buildList(CurrentSelection::Kind kind);
    // The entries of the filter list for the key chosen on the page now (the filter field and the
    // bench's quick selection show the same list).
    QStringList filterEntries();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widgets' order and filter settings into the selection, silently.
    void readSettings();
    // readSettings, then the labels and dependent controls follow (the filter key, "Bis zum
    // Datum", a date chosen).
    void applySettings();
    // The widgets show the selection's settings.
    void showSettings();
    void refreshLabels();

    CurrentSelection *m_selection = nullptr;
    bool m_keyNamed = false;
    QPushButton *m_pruefListe;
    QPushButton *m_lagerortListe;
    QComboBox *m_filter;
    QLabel *m_key;
    QLabel *m_value;
    QLabel *m_untilLabel;
    QLabel *m_list;
    QLabel *m_count;
    QGroupBox *m_orderBox;
    std::array<QRadioButton *, 5> m_keys{};
    QCheckBox *m_sortKennung, *m_sortLagerort, *m_sortName2, *m_sortName1;
    QCheckBox *m_dateFilter;
    QDateEdit *m_date;
    QCheckBox *m_exportBox;
    QPushButton *m_labels;
    QGroupBox *m_exportPanel;
    QTableView *m_grid;
};
