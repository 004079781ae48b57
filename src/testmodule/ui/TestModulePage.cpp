#include "testmodule/ui/TestModulePage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TestModulePage::TestModulePage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(QStringLiteral("Prüfmodulverwaltung"));

    auto *bench = new QWidget(m_tabs);
    auto *benchForm = new QFormLayout(bench);
    m_testDate = new QDateEdit(bench);
    m_testDate->setCalendarPopup(true);
    m_testDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_testDate->setAccessibleName(QStringLiteral("Prüfdatum"));
    m_inspectorName = new QComboBox(bench);
    m_inspectorName->setEditable(true);
    m_inspectorName->setAccessibleName(QStringLiteral("Prüfer Name"));
    benchForm->addRow(QStringLiteral("Prüfdatum"), m_testDate);
    benchForm->addRow(QStringLiteral("Prüfer Name"), m_inspectorName);
    m_tabs->addTab(bench, QStringLiteral("-     MESSMITTEL -  PRÜFMODUL        - "));
    m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("-  REFERENZ - VERWALTUNG -"));

    auto *module = new QWidget(m_tabs);
    auto *moduleLayout = new QVBoxLayout(module);
    m_moduleTabs = new QTabWidget(module);
    m_moduleTabs->addTab(new QWidget(m_moduleTabs), QStringLiteral("Prüfmodul einrichten "));
    m_moduleTabs->addTab(new QWidget(m_moduleTabs), QStringLiteral("Prüfprotokoll und Formulare "));
    auto *tools = new QWidget(m_moduleTabs);
    auto *toolsLayout = new QHBoxLayout(tools);
    auto *folderLabel = new QLabel(QStringLiteral("Ordner für Kopien"), tools);
    m_backupFolder = new QLineEdit(tools);
    m_backupFolder->setAccessibleName(folderLabel->text());
    folderLabel->setBuddy(m_backupFolder);
    toolsLayout->addWidget(folderLabel);
    toolsLayout->addWidget(m_backupFolder, 1);
    toolsLayout->setAlignment(Qt::AlignTop);
    m_moduleTabs->addTab(tools, QStringLiteral("Prüfmodul Tools   "));
    moduleLayout->addWidget(m_moduleTabs);
    m_tabs->addTab(module, QStringLiteral(" - PRÜFMODUL - VERWALTUNG  -"));
    m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("- Statistik -"));
    layout->addWidget(m_tabs, 1);

    auto *bar = new QHBoxLayout;
    auto *toAddresses = new QPushButton(QStringLiteral("Neue Adresse anlegen"), this);
    bar->addStretch();
    bar->addWidget(toAddresses);
    layout->addLayout(bar);
    connect(toAddresses, &QPushButton::clicked, this, &TestModulePage::toAddressesRequested);
}

void TestModulePage::showTab(TestModuleTab tab)
{
    m_tabs->setCurrentIndex(static_cast<int>(tab));
}

void TestModulePage::setTabContent(TestModuleTab tab, QWidget *content)
{
    QWidget *holder = m_tabs->widget(static_cast<int>(tab));
    if (!holder->layout()) {
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    content->setParent(holder);
    holder->layout()->addWidget(content);
}
