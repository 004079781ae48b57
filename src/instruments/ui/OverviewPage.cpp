#include "instruments/ui/OverviewPage.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OverviewPage::OverviewPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Stichtag"), this);
    m_referenceDate = new QDateEdit(this);
    m_referenceDate->setCalendarPopup(true);
    m_referenceDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_referenceDate->setAccessibleName(dateLabel->text());
    dateLabel->setBuddy(m_referenceDate);
    row->addStretch();
    row->addWidget(dateLabel);
    row->addWidget(m_referenceDate);
    layout->addStretch();
    layout->addLayout(row);
}

void OverviewPage::hideTechnicalColumns() {}
