/*
 * Builds the info page's top bar: a "Markierung bis" date field and two buttons whose clicks are
 * passed on as the page's own signals, so the owning window decides where to navigate.
 */
#include "reports/ui/InfoPage.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InfoPage::InfoPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Markierung bis"), this);
    m_markingDate = new QDateEdit(this);
    m_markingDate->setCalendarPopup(true);
    m_markingDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The field uses the label's text as its accessible name. Making the label its buddy means a
    // click on the label moves focus to the field.
    m_markingDate->setAccessibleName(dateLabel->text());
    dateLabel->setBuddy(m_markingDate);
    auto *toOverview = new QPushButton(QStringLiteral("Zur Übersicht"), this);
    auto *toAddresses = new QPushButton(QStringLiteral("Formularkopfadr."), this);
    bar->addWidget(dateLabel);
    bar->addWidget(m_markingDate);
    bar->addStretch();
    // The address button is added before the overview button, so the overview button ends up at
    // the far right.
    bar->addWidget(toAddresses);
    bar->addWidget(toOverview);
    layout->addLayout(bar);
    layout->addStretch();
    // These connections forward the clicks unchanged; the page itself does no navigation.
    connect(toOverview, &QPushButton::clicked, this, &InfoPage::toOverviewRequested);
    connect(toAddresses, &QPushButton::clicked, this, &InfoPage::toAddressesRequested);
}

void InfoPage::closePicturePanel() {}
