#pragma once

#include <QDialog>

class ChangeLogController;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Änderungsprotokoll": a page of entries at a time in a grid sorted by a click on its head,
// filters (identifier, user, table, time span), paging, "Protokoll prüfen" with its progress bar
// and "Drucken". Shows what its controller says; an instrument's view has no identifier or table
// filter, and "Protokoll prüfen" and "Ganzes Protokoll" are there only for a login with "rwa".
class ChangeLogDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ChangeLogDialog(ChangeLogController &controller, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *identifierFilter() const { return m_identifier; }
    QLineEdit *userFilter() const { return m_user; }
    QComboBox *tableFilter() const { return m_table; }
    QCheckBox *spanFilter() const { return m_span; }
    QDateEdit *fromDate() const { return m_from; }
    QDateEdit *toDate() const { return m_to; }
    QPushButton *firstPageButton() const { return m_first; }
    QPushButton *previousPageButton() const { return m_previous; }
    QPushButton *nextPageButton() const { return m_next; }
    QPushButton *lastPageButton() const { return m_last; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QPushButton *wholeLogButton() const { return m_wholeLog; }
    QPushButton *verifyButton() const { return m_verify; }
    QProgressBar *verifyProgress() const { return m_progress; }
    QLabel *verifyResult() const { return m_result; }
    QPushButton *printButton() const { return m_print; }

    // Applies the filter fields now (as Enter in a field does).
    void applyFilter();

signals:
    // "Drucken": the entries that pass, through the window's report output.
    void printRequested();

protected:
    void reject() override;

private:
    void refresh();
    void arrange();
    void verify();
    void setVerifying(bool running);
    void showProgress(qint64 done, qint64 total);

    ChangeLogController &m_controller;
    QLabel *m_title;
    QLabel *m_identifierLabel;
    QLineEdit *m_identifier;
    QLineEdit *m_user;
    QLabel *m_tableLabel;
    QComboBox *m_table;
    QCheckBox *m_span;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableWidget *m_grid;
    QPushButton *m_first;
    QPushButton *m_previous;
    QLabel *m_pageLabel;
    QPushButton *m_next;
    QPushButton *m_last;
    QPushButton *m_wholeLog;
    QPushButton *m_verify;
    QProgressBar *m_progress;
    QLabel *m_result;
    QPushButton *m_print;
    QPushButton *m_close;
    bool m_filling = false;
};
