/*
 * Declares the master-data page: a tab widget whose holders are indexed by MasterDataTab, pointers
 * to the seven sub-page tabs, and signals for the four navigation buttons and for entering a tab.
 * The tab pointers start as nullptr, so the accessors return null until bind() has created the
 * tabs.
 */
#pragma once

#include "common/PageId.h"

#include <QWidget>

class AddressesTab;
class KindsTab;
class MasterData;
class PersonsTab;
class PlacesTab;
class QTabWidget;
class RangesController;
class RangesTab;
class RegisterData;
class Session;
class StatesTab;
class UsersController;
class UsersTab;

// Page "Datenspeicher": master data on seven sub-pages.
class MasterDataPage final : public QWidget {
    Q_OBJECT
public:
    explicit MasterDataPage(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QWidget *tab(MasterDataTab tab) const;
    void showTab(MasterDataTab tab);
    // Puts a sub-page's content into its tab.
    void setTabContent(MasterDataTab tab, QWidget *content);
    // Builds the sub-pages over their controllers.
    void bind(MasterData &masterData, RangesController &ranges, UsersController &users, RegisterData &data, Session &session);

    PersonsTab *personsTab() const { return m_persons; }
    PlacesTab *placesTab() const { return m_places; }
    KindsTab *kindsTab() const { return m_kinds; }
    StatesTab *statesTab() const { return m_states; }
    RangesTab *rangesTab() const { return m_ranges; }
    AddressesTab *addressesTab() const { return m_addresses; }
    UsersTab *usersTab() const { return m_users; }

signals:
    // A sub-page was chosen while the page shows.
    void tabEntered(MasterDataTab tab);
    // These four are raised by the navigation buttons only; the page itself switches to nothing.
    void toOverviewRequested();
    void toPrintRequested();
    void toTestModuleRequested();
    void toScrapInfoRequested();

private:
    QTabWidget *m_tabs;
    // Set by bind(), and owned by their tab holders once placed.
    PersonsTab *m_persons = nullptr;
    PlacesTab *m_places = nullptr;
    KindsTab *m_kinds = nullptr;
    StatesTab *m_states = nullptr;
    RangesTab *m_ranges = nullptr;
    AddressesTab *m_addresses = nullptr;
    UsersTab *m_users = nullptr;
};
