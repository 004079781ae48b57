/*
 * Builds the settings page: backup options, a new-database button, a login area and help buttons
 * on the left, and database selection with a direct-choice path and a start-database path on the
 * right. The constructor only creates and lays out widgets. bind() wires them to a
 * RegisterController: button clicks and path edits go to the controller, and its changed signal
 * calls refresh(), which copies paths, colours, lamps and texts back into the widgets.
 * bindSettings() ties the backup and start fields to Settings. refresh() and the hover filter do
 * nothing until bind() has set the controller.
 */
#include "app/SettingsPage.h"

#include "common/ui/SettingsBinding.h"

#include "common/ui/PathField.h"
#include "common/ui/StatusLamp.h"
#include "register/RegisterController.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent)
{
    // Two vertical columns with equal stretch factors of 1, so each takes half of the page's
    // width.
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
    // The field takes its label's text as its accessible name, and the buddy link ties the label
    // to the field for keyboard focus.
    m_backupFolder->setAccessibleName(folderLabel->text());
    folderLabel->setBuddy(m_backupFolder);
    m_backupFolderButton = new QPushButton(QStringLiteral("..."), m_backupGroup);
    m_backupFolderButton->setAccessibleName(QStringLiteral("Zielordner wählen"));
    m_copy = new QPushButton(QStringLiteral("Kopieren"), m_backupGroup);
    m_autoBackup = new QCheckBox(QStringLiteral("Stammdatenbank - Autokopie beim Programmbeenden "), m_backupGroup);
    m_dateInName = new QCheckBox(QStringLiteral("Datum_Dateiname verwenden"), m_backupGroup);
    // Grid rows: 0 is the label across three columns, 1 is the folder field over two columns with
    // the chooser button in column 2, 2 is the auto-copy box, and 3 is the date box with the copy
    // button on the right.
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
    // The layout is owned by m_loginArea and reached later through layout(). Zero margins keep
    // anything placed in it aligned with the column's other widgets.
    new QVBoxLayout(m_loginArea);
    m_loginArea->layout()->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_loginArea);
    // The stretch pushes the help label and the two buttons below it to the bottom of the left
    // column.
    left->addStretch();
    m_helpLabel = new QLabel(this);
    left->addWidget(m_helpLabel);
    m_aboutButton = new QPushButton(QStringLiteral("Sarvik - Info + Update"), this);
    // Object names let these buttons be found by findChild or matched in style sheets without
    // keeping pointers to them.
    m_aboutButton->setObjectName(QStringLiteral("aboutButton"));
    left->addWidget(m_aboutButton, 0, Qt::AlignLeft);
    m_helpUpdate = new QPushButton(QStringLiteral("Hilfe Updaten"), this);
    m_helpUpdate->setObjectName(QStringLiteral("helpUpdateButton"));
    m_helpUpdate->setToolTip(QStringLiteral("Hilfe Download"));
    left->addWidget(m_helpUpdate, 0, Qt::AlignLeft);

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
    m_directPath = new PathField(QStringLiteral("Datenbank - Direktauswahl"), direct);
    // Only the direct-choice field accepts drops. Dropped files reach the controller through
    // filesDropped, which bind() connects.
    m_directPath->setDropEnabled(true);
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
    m_startPath = new PathField(QStringLiteral("Datenbankdatei"), start);
    // This initial text is pushed to the controller by bind() through setStartPath, unless
    // settings or the controller replace it first.
    m_startPath->setText(QStringLiteral("ZirezIvaz"));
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
    // Row 0 holds the path across three columns and the folder button in column 3. Row 1 holds the
    // lamp, the close button, and the open button spanning columns 2 and 3. Row 3 puts the
    // overview button on the right.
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

void SettingsPage::bind(RegisterController *controller)
{
    m_controller = controller;
    // The controller is the context object of every connection, so the connections end when it is
    // destroyed. The lambdas capture it by pointer for the same reason.
    connect(controller, &RegisterController::changed, this, &SettingsPage::refresh);
    connect(m_startPath, &PathField::chooseRequested, controller, &RegisterController::chooseStartFile);
    connect(m_startFolder, &QPushButton::clicked, controller, &RegisterController::chooseStartFile);
    connect(m_directPath, &PathField::chooseRequested, controller, &RegisterController::chooseDirectFile);
    connect(m_directPath, &PathField::filesDropped, controller, &RegisterController::dropFiles);
    connect(m_insert, &QPushButton::clicked, controller, &RegisterController::insert);
    connect(m_directOpen, &QPushButton::clicked, controller, [controller] { controller->open(RegisterController::Group::Direct); });
    connect(m_startOpen, &QPushButton::clicked, controller, [controller] { controller->open(RegisterController::Group::Start); });
    connect(m_close, &QPushButton::clicked, controller, &RegisterController::close);
    connect(m_newDatabase, &QPushButton::clicked, controller, &RegisterController::newDatabase);
    // Programmatic path changes (the program argument, settings) go to the controller too.
    connect(m_startPath, &QLineEdit::textChanged, controller, &RegisterController::setStartPath);
    connect(m_directPath, &QLineEdit::textChanged, controller, &RegisterController::setDirectPath);
    // The page filters the insert button's events so that hovering over it can be reported to the
    // controller.
    m_insert->installEventFilter(this);
    // textChanged fires only on later changes, so the current field texts are handed over once
    // here, then refresh() shows the controller's resulting state.
    controller->setStartPath(m_startPath->text());
    controller->setDirectPath(m_directPath->text());
    refresh();
}

void SettingsPage::bindSettings(Settings &settings)
{
    // Each call pairs a widget with a Settings getter and setter, linking the start path,
    // open-at-start, backup folder, auto-backup and date-in-name options.
    SettingsBinding::bindText(m_startPath, settings, &Settings::startDatabase, &Settings::setStartDatabase);
    SettingsBinding::bindSwitch(m_loadOnStart, settings, &Settings::openAtStart, &Settings::setOpenAtStart);
    SettingsBinding::bindText(m_backupFolder, settings, &Settings::backupFolder, &Settings::setBackupFolder);
    SettingsBinding::bindSwitch(m_autoBackup, settings, &Settings::automaticBackup, &Settings::setAutomaticBackup);
    SettingsBinding::bindSwitch(m_dateInName, settings, &Settings::dateInBackupName, &Settings::setDateInBackupName);
}

void SettingsPage::refresh()
{
    // Until bind() sets the controller there is nothing to show, so widgets keep their constructor
    // state.
    if (!m_controller)
        return;
    const RegisterController &c = *m_controller;
    // setText only when the texts differ. An unconditional setText would emit textChanged, call
    // the controller's setter again and reset the cursor while the user types.
    if (m_directPath->text() != c.directPath())
        m_directPath->setText(c.directPath());
    if (m_startPath->text() != c.startPath())
        m_startPath->setText(c.startPath());
    m_directPath->setBackground(c.directColour());
    m_startPath->setBackground(c.startColour());
    m_directLamp->setState(c.directLamp());
    m_startLamp->setState(c.startLamp());
    m_statusLabel->setText(c.statusText());
    m_engineLabel->setText(c.engineText());
    m_stateLabel->setText(c.stateText());
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Leave on the insert button become hoverInsert(true/false). The result of the base
    // filter is returned, so the button still gets each event.
    if (watched == m_insert && m_controller) {
        if (event->type() == QEvent::Enter)
            m_controller->hoverInsert(true);
        else if (event->type() == QEvent::Leave)
            m_controller->hoverInsert(false);
    }
    return QWidget::eventFilter(watched, event);
}
