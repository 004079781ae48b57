#pragma once

#include <QWidget>

class QCheckBox;
class QDateEdit;

// Page "Neu anlegen / ändern": creating and changing instrument records.
class InstrumentEditPage final : public QWidget {
    Q_OBJECT
public:
    explicit InstrumentEditPage(QWidget *parent = nullptr);

    QDateEdit *inspectionDate() const { return m_inspectionDate; }
    QCheckBox *autoFilter() const { return m_autoFilter; }

private:
    QDateEdit *m_inspectionDate;
    QCheckBox *m_autoFilter;
};
