#include "instruments/ui/InstrumentEditPage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

InstrumentEditPage::InstrumentEditPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Überprüft am"), this);
    m_inspectionDate = new QDateEdit(this);
    m_inspectionDate->setCalendarPopup(true);
    m_inspectionDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_inspectionDate->setAccessibleName(dateLabel->text());
    dateLabel->setBuddy(m_inspectionDate);
    m_autoFilter = new QCheckBox(QStringLiteral("Messweiten automatisch"), this);
    row->addWidget(dateLabel);
    row->addWidget(m_inspectionDate);
    row->addStretch();
    row->addWidget(m_autoFilter);
    layout->addLayout(row);
    layout->addStretch();
}
