/*
 * Builds the "Datenspeicher" page as a tab widget of seven empty holder widgets, with a bar of
 * four navigation buttons whose clicks are re-emitted as page signals. bind() creates each
 * sub-page tab on its controller and puts it into its holder through setTabContent(). Holders are
 * reached by casting a MasterDataTab value to a tab index, so the caption order here fixes which
 * holder each enum value names.
 */
#include "masterdata/ui/MasterDataPage.h"

#include "common/Session.h"
#include "masterdata/MasterData.h"
#include "masterdata/ui/AddressesTab.h"
#include "masterdata/ui/KindsTab.h"
#include "masterdata/ui/PersonsTab.h"
#include "masterdata/ui/PlacesTab.h"
#include "masterdata/ui/RangesTab.h"
#include "masterdata/ui/StatesTab.h"
#include "masterdata/ui/UsersTab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

MasterDataPage::MasterDataPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(QStringLiteral("Datenspeicher"));
    // Holder i gets caption i; tab(), showTab() and the currentChanged handler in bind() all treat
    // the MasterDataTab value as this index.
    for (const char *caption : {"Beigeordnet", "Lagerorte", "Werkzeuge", "Zustand", "Messgrößen", "Adressen",
                                "Benutzerverwaltung"})
        m_tabs->addTab(new QWidget(m_tabs), QString::fromUtf8(caption));
    layout->addWidget(m_tabs, 1);

    auto *bar = new QHBoxLayout;
    auto *toInfo = new QPushButton(QStringLiteral("Zur Info (Schrott)"), this);
    auto *toTestModule = new QPushButton(QStringLiteral("Prüfmodul - Verwaltung"), this);
    auto *toPrint = new QPushButton(QStringLiteral("Zur Druckvorlage"), this);
    auto *toOverview = new QPushButton(QStringLiteral("Zur Übersicht"), this);
    toInfo->setObjectName(QStringLiteral("toScrapInfoButton"));
    toTestModule->setObjectName(QStringLiteral("toTestModuleButton"));
    toPrint->setObjectName(QStringLiteral("toPrintButton"));
    toOverview->setObjectName(QStringLiteral("toOverviewButton"));
    bar->addStretch();
    for (auto *button : {toInfo, toTestModule, toPrint, toOverview})
        bar->addWidget(button);
    layout->addLayout(bar);

    connect(toOverview, &QPushButton::clicked, this, &MasterDataPage::toOverviewRequested);
    connect(toPrint, &QPushButton::clicked, this, &MasterDataPage::toPrintRequested);
    connect(toTestModule, &QPushButton::clicked, this, &MasterDataPage::toTestModuleRequested);
    connect(toInfo, &QPushButton::clicked, this, &MasterDataPage::toScrapInfoRequested);
}

QWidget *MasterDataPage::tab(MasterDataTab tab) const
{
    return m_tabs->widget(static_cast<int>(tab));
}

void MasterDataPage::setTabContent(MasterDataTab tab, QWidget *content)
{
    QWidget *holder = this->tab(tab);
    // The layout is made on first use only, so a later call for the same tab adds the new content
    // below the earlier one instead of replacing it.
    if (!holder->layout()) {
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    // Reparenting makes the holder own the content and delete it with itself.
    content->setParent(holder);
    holder->layout()->addWidget(content);
}

void MasterDataPage::showTab(MasterDataTab tab)
{
    m_tabs->setCurrentIndex(static_cast<int>(tab));
}

void MasterDataPage::bind(MasterData &masterData, RangesController &ranges, UsersController &users, RegisterData &data,
                          Session &session)
{
    // The tabs are built without a parent; setTabContent below gives each one its holder as
    // parent.
    m_persons = new PersonsTab(masterData.persons());
    m_places = new PlacesTab(masterData.places());
    m_kinds = new KindsTab(masterData.kinds());
    m_states = new StatesTab(masterData.states());
    m_ranges = new RangesTab(ranges);
    m_addresses = new AddressesTab(masterData.addresses());
    m_users = new UsersTab(users, data);
    setTabContent(MasterDataTab::Users, m_users);
    setTabContent(MasterDataTab::Persons, m_persons);
    setTabContent(MasterDataTab::StoragePlaces, m_places);
    setTabContent(MasterDataTab::Kinds, m_kinds);
    setTabContent(MasterDataTab::States, m_states);
    setTabContent(MasterDataTab::Ranges, m_ranges);
    setTabContent(MasterDataTab::Addresses, m_addresses);
    // The users' list shows the login just stored.
    connect(&session, &Session::loggedInChanged, m_users, [this](bool in) {
        if (in)
            m_users->reload();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        const auto tab = static_cast<MasterDataTab>(index);
        // The users tab is told it was entered before tabEntered goes out to other listeners.
        if (tab == MasterDataTab::Users)
            m_users->entered();
        emit tabEntered(tab);
    });
}
