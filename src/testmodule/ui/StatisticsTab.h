#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ModuleStatistics;
class StatisticsController;

// Sub-page "- Statistik -" of "Prüfmodulverwaltung": the statistics grid and the text document.
class StatisticsTab final : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsTab(QWidget *parent = nullptr);

    void bind(StatisticsController *controller);
    // Group "Prüfmodul": the statistics of the open test module.
    void bindModule(ModuleStatistics *statistics);
    QTableView *grid() const { return m_grid; }
    QPlainTextEdit *memo() const { return m_memo; }
    QLineEdit *headingField() const { return m_heading; }
    QLineEdit *lengthField() const { return m_length; }
    // Group "Messmittel - Datenbank": "Anzahl der Messmittel" and "Prüfstatus".
    QPushButton *countInstrumentsButton() const { return m_countInstruments; }
    QPushButton *countStatesButton() const { return m_countStates; }
    // Group "Prüfmodul": "Kalibrierte Messmittel", "Messmittel Status" and the button without caption.
    QPushButton *moduleKindsButton() const { return m_moduleKinds; }
    QPushButton *moduleResultsButton() const { return m_moduleResults; }
    QPushButton *moduleResultsAgainButton() const { return m_moduleResultsAgain; }
    // Under the text document: "Einfügen >", "Alles >> >", "Löschen >".
    QPushButton *insertRowButton() const { return m_insertRow; }
    QPushButton *insertAllButton() const { return m_insertAll; }
    QPushButton *clearButton() const { return m_clear; }
    // "Drucken >": the memo with its heading as "MemoReport".
    QPushButton *printButton() const { return m_print; }

private:
    void refresh();

    StatisticsController *m_controller = nullptr;
    QTableView *m_grid;
    QPlainTextEdit *m_memo;
    QLineEdit *m_heading;
    QLineEdit *m_length;
    QPushButton *m_countInstruments;
    QPushButton *m_countStates;
    QPushButton *m_moduleKinds;
    QPushButton *m_moduleResults;
    QPushButton *m_moduleResultsAgain;
    QPushButton *m_insertRow;
    QPushButton *m_insertAll;
    QPushButton *m_clear;
    QPushButton *m_print;
    bool m_refreshing = false;
};
