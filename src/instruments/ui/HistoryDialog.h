#pragma once

#include "common/Prompter.h"

#include <QDialog>

class HistoryController;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

// "Verlauf" of the current instrument: the table of its calibrations, the chart of one test
// point (deviation over time, the band of ± permitted deviation, failed points marked, the
// advised next date), a time range to zoom to, "Bild speichern" and "Intervall übernehmen".
// Shows what its controller says; the chart's data come from InstrumentHistory::series().
class HistoryDialog final : public QDialog {
    Q_OBJECT
public:
    HistoryDialog(HistoryController &controller, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QComboBox *pointChoice() const { return m_point; }
    QChartView *chartView() const { return m_chartView; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QPushButton *saveImageButton() const { return m_saveImage; }
    QPushButton *takeOverButton() const { return m_takeOver; }
    QPushButton *printButton() const { return m_print; }

    // Writes the chart as PNG or (by the suffix) PDF; false with a message on failure.
    bool saveChart(const QString &path);

signals:
    // "Drucken": the printed Verlauf through the window's report output.
    void printRequested();

private:
    void refresh();
    void drawChart();
    void applyRange();
    void saveImage();

    HistoryController &m_controller;
    Prompter &m_prompter;
    QLabel *m_title;
    QLabel *m_advice;
    QTableWidget *m_table;
    QComboBox *m_point;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QPushButton *m_wholeRange;
    QChartView *m_chartView;
    QPushButton *m_saveImage;
    QPushButton *m_takeOver;
    QPushButton *m_print;
    QPushButton *m_close;
};
