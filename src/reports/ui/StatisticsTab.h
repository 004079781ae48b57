/*
 * Declares the statistics sub-page, which shows the statistics grid, a text document and two line
 * fields, and hands out its widgets and buttons after bind() attaches the controller whose data
 * refresh() shows.
 */
#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class StatisticsController;

// Sub-page "- Statistik -" of "Prüfmodulverwaltung": the statistics grid and the text document.
class StatisticsTab final : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsTab(QWidget *parent = nullptr);

    void bind(StatisticsController *controller);
    QTableView *grid() const { return m_grid; }
    QPlainTextEdit *memo() const { return m_memo; }
    QLineEdit *headingField() const { return m_heading; }
    QLineEdit *lengthField() const { return m_length; }
    QPushButton *button(const QString &caption) const;

private:
    void refresh();

    StatisticsController *m_controller = nullptr;
    QTableView *m_grid;
    QPlainTextEdit *m_memo;
    QLineEdit *m_heading;
    QLineEdit *m_length;
    // Raised while refresh() writes widget values, so changes made by refresh() itself can be told
    // apart from user edits.
    bool m_refreshing = false;
};
