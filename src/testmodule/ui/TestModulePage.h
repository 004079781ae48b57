#pragma once

#include "common/PageId.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// Page "Prüfmodulverwaltung": the calibration bench, the references, the module tools and the statistics.
class TestModulePage final : public QWidget {
    Q_OBJECT
public:
    explicit TestModulePage(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QTabWidget *moduleTabs() const { return m_moduleTabs; }
    void showTab(TestModuleTab tab);
    // Puts a sub-page's content into its tab.
    void setTabContent(TestModuleTab tab, QWidget *content);

    QDateEdit *testDate() const { return m_testDate; }
    QComboBox *inspectorName() const { return m_inspectorName; }
    QLineEdit *backupFolder() const { return m_backupFolder; }

signals:
    void toAddressesRequested();

private:
    QTabWidget *m_tabs;
    QTabWidget *m_moduleTabs;
    QDateEdit *m_testDate;
    QComboBox *m_inspectorName;
    QLineEdit *m_backupFolder;
};
