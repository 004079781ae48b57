#pragma once

#include <QWidget>

class QDateEdit;

// Page "Übersicht": the overview grid, search, sort and the detail groups.
class OverviewPage final : public QWidget {
    Q_OBJECT
public:
    explicit OverviewPage(QWidget *parent = nullptr);

    QDateEdit *referenceDate() const { return m_referenceDate; }
    // "Zur Übersicht" on page "Einstellungen" hides the technical columns of the overview first.
    void hideTechnicalColumns();

private:
    QDateEdit *m_referenceDate;
};
