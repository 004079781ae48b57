#pragma once

#include "common/PageId.h"

#include <QWidget>

class QTabWidget;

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

signals:
    void toOverviewRequested();
    void toPrintRequested();
    void toTestModuleRequested();
    void toScrapInfoRequested();

private:
    QTabWidget *m_tabs;
};
