#include "app/SettingsPage.h"

#include "common/ui/StatusLamp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent)
{
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Left column: backup, new database, login box, help.
    m_backupGroup = new QGroupBox(QStringLiteral("Datensicherung"), this);
    auto *backup = new QGridLayout(m_backupGroup);
    auto *folderLabel = new QLabel(QStringLiteral("Zielordner für die Datenbankkopie"), m_backupGroup);
    m_backupFolder = new QLineEdit(m_backupGroup);
    m_backupFolder->setAccessibleName(folderLabel->text());
    folderLabel->setBuddy(m_backupFolder);
    m_backupFolderButton = new QPushButton(QStringLiteral("..."), m_backupGroup);
    m_backupFolderButton->setAccessibleName(QStringLiteral("Zielordner wählen"));
    m_copy = new QPushButton(QStringLiteral("Kopieren"), m_backupGroup);
    m_autoBackup = new QCheckBox(QStringLiteral("Stammdatenbank - Autokopie beim Programmbeenden "), m_backupGroup);
    m_dateInName = new QCheckBox(QStringLiteral("Datum_Dateiname verwenden"), m_backupGroup);
    backup->addWidget(folderLabel, 0, 0, 1, 3);
    backup->addWidget(m_backupFolder, 1, 0, 1, 2);
    backup->addWidget(m_backupFolderButton, 1, 2);
    backup->addWidget(m_autoBackup, 2, 0, 1, 3);
    backup->addWidget(m_dateInName, 3, 0, 1, 2);
    backup->addWidget(m_copy, 3, 2);
    left->addWidget(m_backupGroup);

    m_newDatabase = new QPushButton(QStringLiteral("Neue Datenbank "), this);
    m_newDatabase->setToolTip(QStringLiteral("Neue Datenbank anlegen"));
    left->addWidget(m_newDatabase, 0, Qt::AlignLeft);

    m_loginArea = new QWidget(this);
    m_loginArea->setAccessibleName(QStringLiteral("Anmelden"));
    new QVBoxLayout(m_loginArea);
    m_loginArea->layout()->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_loginArea);
    left->addStretch();
    m_helpLabel = new QLabel(this);
    left->addWidget(m_helpLabel);

    // Right column: group "DATENBANKAUSWAHL ".
    m_selectionGroup = new QGroupBox(QStringLiteral("DATENBANKAUSWAHL "), this);
    auto *selection = new QVBoxLayout(m_selectionGroup);
    m_statusLabel = new QLabel(m_selectionGroup);
    m_statusLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_engineLabel = new QLabel(m_selectionGroup);
    m_engineLabel->setStyleSheet(QStringLiteral("color: grey;"));
    selection->addWidget(m_statusLabel);
    selection->addWidget(m_engineLabel);

    auto *direct = new QGroupBox(QStringLiteral("Datenbank - Direktauswahl  "), m_selectionGroup);
    auto *directGrid = new QGridLayout(direct);
    m_directPath = new QLineEdit(direct);
    m_directPath->setAccessibleName(QStringLiteral("Datenbank - Direktauswahl"));
    m_directPath->setToolTip(QStringLiteral("Drag & Drop   -  Sie können die Datenbank auch hier  drauf  schieben."));
    m_directOpen = new QPushButton(QStringLiteral("Öffnen"), direct);
    m_directOpen->setToolTip(QStringLiteral("Datenbankauswahl öffnen"));
    m_insert = new QPushButton(QStringLiteral("Einfügen"), direct);
    m_insert->setToolTip(QStringLiteral("Als Stammdatenbank  verwenden"));
    m_directLamp = new StatusLamp(QStringLiteral("Status Direktauswahl"), direct);
    directGrid->addWidget(m_directPath, 0, 0, 1, 3);
    directGrid->addWidget(m_directLamp, 1, 0);
    directGrid->addWidget(m_insert, 1, 1);
    directGrid->addWidget(m_directOpen, 1, 2);
    selection->addWidget(direct);

    auto *start = new QGroupBox(QStringLiteral("Stammdatenbank"), m_selectionGroup);
    auto *startGrid = new QGridLayout(start);
    m_startPath = new QLineEdit(QStringLiteral("ZirezIvaz"), start);
    m_startPath->setAccessibleName(QStringLiteral("Datenbankdatei"));
    m_startPath->setToolTip(QStringLiteral("Datenbankdatei"));
    m_startFolder = new QPushButton(QStringLiteral("..."), start);
    m_startFolder->setAccessibleName(QStringLiteral("Stammdatenbank wählen"));
    m_startOpen = new QPushButton(QStringLiteral("Öffnen"), start);
    m_startOpen->setToolTip(QStringLiteral("Stammdatenbank öffnen"));
    m_close = new QPushButton(QStringLiteral("Schließen"), start);
    m_toOverview = new QPushButton(QStringLiteral("Zur Übersicht"), start);
    m_toOverview->setEnabled(false);
    m_loadOnStart = new QCheckBox(QStringLiteral("Nach Programmstart sofort öffnen"), start);
    m_startLamp = new StatusLamp(QStringLiteral("Status Stammdatenbank"), start);
    startGrid->addWidget(m_startPath, 0, 0, 1, 3);
    startGrid->addWidget(m_startFolder, 0, 3);
    startGrid->addWidget(m_startLamp, 1, 0);
    startGrid->addWidget(m_close, 1, 1);
    startGrid->addWidget(m_startOpen, 1, 2, 1, 2);
    startGrid->addWidget(m_loadOnStart, 2, 0, 1, 3);
    startGrid->addWidget(m_toOverview, 3, 2, 1, 2);
    selection->addWidget(start);

    m_stateLabel = new QLabel(QStringLiteral("Datenbank geschlossen"), m_selectionGroup);
    selection->addWidget(m_stateLabel);
    right->addWidget(m_selectionGroup);
    right->addStretch();
}
