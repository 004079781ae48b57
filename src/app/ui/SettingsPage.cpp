/*
 * Builds the settings page in two equal columns: backup or database setup, login, help and display
 * controls on the left, and database selection on the right. The constructor only lays out
 * widgets. The bind… methods later connect them to the register, login, settings, takeover, help
 * and file-service objects. refresh() pulls state from the register and driver-info controllers
 * into the widgets and guards each part against a missing controller, so it can run before or
 * after any bind call. toggleSetupGroup() swaps which of the two left-hand groups is shown, and
 * eventFilter() reports hovering over the insert button.
 */
#include "app/ui/SettingsPage.h"

#include "common/ui/SettingsBinding.h"

#include "common/HelpAccess.h"
#include "common/Session.h"
#include "common/ui/HelpButton.h"
#include "common/ui/PathField.h"
#include "common/ui/ProgressBox.h"
#include "common/ui/StatusLamp.h"
#include "exchange/LegacyTakeOver.h"
#include "masterdata/DriverInfoController.h"
#include "masterdata/ui/LoginBox.h"
#include "register/BackupController.h"
#include "register/CompactionController.h"
#include "register/FileAssociation.h"
#include "register/RegisterController.h"
#include "update/UpdateController.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Two tooltip texts for the compaction button; refresh() chooses between them depending on whether
// the start file can be compacted here.
const QString kCompactTip = QStringLiteral("Kompaktieren Sie die Datenbank nach längeren gebrauch oder falls Fehler auftreten.");
const QString kServerCompactTip =
    QStringLiteral("Die Stammdatenbank liegt auf einem Datenbankserver; der Server kompaktiert sie selbst.");
} // namespace

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent)
{
    // Both columns get stretch factor 1, so they share the width evenly.
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Left column: backup or database setup, new database, login box, help.
    m_backupGroup = new QGroupBox(QStringLiteral("Datensicherung"), this);
    m_backupGroup->setObjectName(QStringLiteral("backupGroup"));
    auto *backup = new QGridLayout(m_backupGroup);
    auto *folderLabel = new QLabel(QStringLiteral("Zielordner für die Datenbankkopie"), m_backupGroup);
    m_backupFolder = new PathField(folderLabel->text(), m_backupGroup);
    m_backupFolder->setObjectName(QStringLiteral("backupFolder"));
    // A click chooses the folder; a folder (a network path, say) may be typed as well.
    m_backupFolder->setReadOnly(false);
    // The buddy lets the label's mnemonic move keyboard focus into the folder field.
    folderLabel->setBuddy(m_backupFolder);
    m_backupFolderButton = new QPushButton(QStringLiteral("..."), m_backupGroup);
    m_backupFolderButton->setObjectName(QStringLiteral("backupFolderButton"));
    m_backupFolderButton->setAccessibleName(QStringLiteral("Zielordner wählen"));
    m_copy = new QPushButton(QStringLiteral("Kopieren"), m_backupGroup);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_autoBackup = new QCheckBox(QStringLiteral("Stammdatenbank - Autokopie beim Programmbeenden "), m_backupGroup);
    m_autoBackup->setObjectName(QStringLiteral("autoBackup"));
    m_dateInName = new QCheckBox(QStringLiteral("Datum_Dateiname verwenden"), m_backupGroup);
    m_dateInName->setObjectName(QStringLiteral("dateInName"));
    backup->addWidget(folderLabel, 0, 0, 1, 3);
    backup->addWidget(m_backupFolder, 1, 0, 1, 2);
    backup->addWidget(m_backupFolderButton, 1, 2);
    backup->addWidget(m_autoBackup, 2, 0, 1, 3);
    backup->addWidget(m_dateInName, 3, 0, 1, 2);
    backup->addWidget(m_copy, 3, 2);
    left->addWidget(m_backupGroup);

    // Group "Datenbank einrichten": compaction and the driver information; hidden at first.
    m_setupGroup = new QGroupBox(QStringLiteral("Datenbank einrichten"), this);
    m_setupGroup->setObjectName(QStringLiteral("setupGroup"));
    auto *setup = new QGridLayout(m_setupGroup);
    m_compact = new QPushButton(QStringLiteral("Datenbank kompaktieren"), m_setupGroup);
    m_compact->setObjectName(QStringLiteral("compactButton"));
    m_compact->setToolTip(kCompactTip);
    m_driverInfo = new QPushButton(QStringLiteral("Datenbanktreiber Info"), m_setupGroup);
    m_driverInfo->setObjectName(QStringLiteral("driverInfoButton"));
    auto *infoHint = new QLabel(QStringLiteral("Nur zur Information"), m_setupGroup);
    m_driverSourceField = new QLineEdit(m_setupGroup);
    m_driverSourceField->setObjectName(QStringLiteral("driverSourceField"));
    m_driverSourceField->setReadOnly(true);
    m_driverSourceField->setAccessibleName(QStringLiteral("Gewählte Datenquelle"));
    m_driverSources = new QListWidget(m_setupGroup);
    m_driverSources->setObjectName(QStringLiteral("driverSources"));
    m_driverSources->setAccessibleName(QStringLiteral("Datenquellen"));
    m_driverParameters = new QListWidget(m_setupGroup);
    m_driverParameters->setObjectName(QStringLiteral("driverParameters"));
    m_driverParameters->setAccessibleName(QStringLiteral("Treiberparameter"));
    // Caps both driver lists at 96 pixels so the setup group stays compact in the column.
    for (QListWidget *list : {m_driverSources, m_driverParameters})
        list->setMaximumHeight(96);
    auto *programs = new QGroupBox(QStringLiteral("System - Programme"), m_setupGroup);
    auto *programsRow = new QGridLayout(programs);
    auto *programsHint = new QLabel(QStringLiteral("Ist für dieses Programm unwichtig"), programs);
    m_bde = new QPushButton(QStringLiteral("BDE - Verwaltung"), programs);
    m_bde->setObjectName(QStringLiteral("bdeButton"));
    m_bde->setEnabled(false);
    m_bde->setToolTip(QStringLiteral("Die BDE gibt es auf diesem System nicht."));
    m_odbcAdministrator = new QPushButton(QStringLiteral("ODBC- Datenquellen-Administrator"), programs);
    m_odbcAdministrator->setObjectName(QStringLiteral("odbcAdministratorButton"));
    programsRow->addWidget(programsHint, 0, 0, 1, 2);
    programsRow->addWidget(m_bde, 1, 0);
    programsRow->addWidget(m_odbcAdministrator, 1, 1);
    setup->addWidget(m_compact, 0, 0);
    setup->addWidget(m_driverInfo, 1, 0);
    setup->addWidget(infoHint, 1, 1);
    setup->addWidget(m_driverSourceField, 2, 0, 1, 2);
    setup->addWidget(m_driverSources, 3, 0);
    setup->addWidget(m_driverParameters, 3, 1);
    setup->addWidget(programs, 4, 0, 1, 2);
    // Hidden at first, so the backup group is what shows. toggleSetupGroup() swaps the two,
    // keeping exactly one of them visible.
    m_setupGroup->hide();
    left->addWidget(m_setupGroup);
    // Below both groups, so that either stands at the top of the column.
    m_askDeletionReason = new QCheckBox(QStringLiteral("Beim Löschen eines Messmittels nach dem Grund fragen"), this);
    m_askDeletionReason->setObjectName(QStringLiteral("askDeletionReason"));
    m_askDeletionReason->setToolTip(QStringLiteral("Der Grund steht im Änderungsprotokoll beim Eintrag des gelöschten Messmittels."));
    left->addWidget(m_askDeletionReason);

    auto *buttons = new QGridLayout;
    m_setupToggle = new QPushButton(QStringLiteral("Zusatz   +"), this);
    m_setupToggle->setObjectName(QStringLiteral("setupToggle"));
    connect(m_setupToggle, &QPushButton::clicked, this, &SettingsPage::toggleSetupGroup);
    // The action runs the same toggle as the button. Because the page uses Qt::ActionsContextMenu,
    // it appears in the page's right-click menu.
    m_testAction = new QAction(QStringLiteral("TEST "), this);
    m_testAction->setObjectName(QStringLiteral("testAction"));
    connect(m_testAction, &QAction::triggered, this, &SettingsPage::toggleSetupGroup);
    addAction(m_testAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_newDatabase = new QPushButton(QStringLiteral("Neue Datenbank "), this);
    m_newDatabase->setObjectName(QStringLiteral("newDatabaseButton"));
    m_newDatabase->setToolTip(QStringLiteral("Neue Datenbank anlegen"));
    m_associate = new QPushButton(QStringLiteral("Programm mit  .czw  verknüpfen  >>"), this);
    m_associate->setObjectName(QStringLiteral("associateButton"));
    buttons->addWidget(m_setupToggle, 0, 0);
    buttons->addWidget(m_newDatabase, 0, 1);
    buttons->addWidget(m_associate, 1, 0, 1, 2);
    left->addLayout(buttons);

    // The login box sits inside its own zero-margin container and starts hidden.
    m_loginArea = new QWidget(this);
    m_loginArea->setAccessibleName(QStringLiteral("Anmelden"));
    new QVBoxLayout(m_loginArea);
    m_loginArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_loginBox = new LoginBox(m_loginArea);
    m_loginArea->layout()->addWidget(m_loginBox);
    m_loginBox->hide();
    left->addWidget(m_loginArea);
    left->addStretch();
    m_helpLabel = new QLabel(this);
    m_helpLabel->setObjectName(QStringLiteral("helpFileLabel"));
    left->addWidget(m_helpLabel);
    auto *helpRow = new QHBoxLayout;
    m_pageHelp = new HelpButton(QStringLiteral("Hilfe"), 101, QStringLiteral("settingsHelpButton"), this);
    m_wholeHelp = new QPushButton(QStringLiteral("HTML Hilfe"), this);
    m_wholeHelp->setObjectName(QStringLiteral("wholeHelpButton"));
    m_wholeHelp->setToolTip(QStringLiteral("Hilfe Offline"));
    m_onlineHelp = new QPushButton(QStringLiteral("HTML Onlinehilfe"), this);
    m_onlineHelp->setObjectName(QStringLiteral("onlineHelpButton"));
    m_onlineHelp->setToolTip(QStringLiteral("Aktuelle Onlineverson "));
    m_helpUpdate = new QPushButton(QStringLiteral("Hilfe Updaten"), this);
    m_helpUpdate->setObjectName(QStringLiteral("helpUpdateButton"));
    m_helpUpdate->setToolTip(QStringLiteral("Hilfe Download"));
    // The cast gives the initializer list one element type. HelpButton converts to QPushButton, so
    // all four buttons go into the same row.
    for (QPushButton *b : {static_cast<QPushButton *>(m_pageHelp), m_wholeHelp, m_onlineHelp, m_helpUpdate})
        helpRow->addWidget(b);
    helpRow->addStretch();
    left->addLayout(helpRow);
    auto *aboutRow = new QHBoxLayout;
    m_aboutButton = new QPushButton(QStringLiteral("Sarvik - Info + Update"), this);
    m_aboutButton->setObjectName(QStringLiteral("aboutButton"));
    aboutRow->addWidget(m_aboutButton);
    aboutRow->addStretch();
    m_larger = new QPushButton(QStringLiteral("< Bild >"), this);
    m_larger->setObjectName(QStringLiteral("largerButton"));
    m_larger->setToolTip(QStringLiteral("Schrift und Bedienelemente vergrößern"));
    m_smaller = new QPushButton(QStringLiteral(">Bild<"), this);
    m_smaller->setObjectName(QStringLiteral("smallerButton"));
    m_smaller->setToolTip(QStringLiteral("Schrift und Bedienelemente verkleinern"));
    m_maxFit = new QPushButton(QStringLiteral("Max. Anpassen"), this);
    m_maxFit->setObjectName(QStringLiteral("maxFitButton"));
    m_maxFit->setToolTip(QStringLiteral("Versucht den Bildschirm kpl. auszufüllen"));
    for (QPushButton *b : {m_larger, m_smaller, m_maxFit})
        aboutRow->addWidget(b);
    left->addLayout(aboutRow);
    m_fitLabel = new QLabel(this);
    m_fitLabel->setObjectName(QStringLiteral("fitLabel"));
    m_fitLabel->setWordWrap(true);
    left->addWidget(m_fitLabel);

    // Right column: group "DATENBANKAUSWAHL ".
    m_selectionGroup = new QGroupBox(QStringLiteral("DATENBANKAUSWAHL "), this);
    auto *selection = new QVBoxLayout(m_selectionGroup);
    m_statusLabel = new QLabel(m_selectionGroup);
    m_statusLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_engineLabel = new QLabel(m_selectionGroup);
    m_engineLabel->setStyleSheet(QStringLiteral("color: grey;"));
    m_selectionHelp = new HelpButton(QStringLiteral("Hilfe"), 102, QStringLiteral("selectionHelpButton"), m_selectionGroup);
    m_selectionHelp->setOwnText(true);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_statusLabel, 1);
    statusRow->addWidget(m_selectionHelp, 0, Qt::AlignTop);
    selection->addLayout(statusRow);
    selection->addWidget(m_engineLabel);

    auto *direct = new QGroupBox(QStringLiteral("Datenbank - Direktauswahl  "), m_selectionGroup);
    auto *directGrid = new QGridLayout(direct);
    m_directPath = new PathField(QStringLiteral("Datenbank - Direktauswahl"), direct);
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
    m_startPath->setText(QStringLiteral("ZirezIvaz"));
    m_startPath->setToolTip(QStringLiteral("Datenbankdatei"));
    m_startFolder = new QPushButton(QStringLiteral("..."), start);
    m_startFolder->setAccessibleName(QStringLiteral("Stammdatenbank wählen"));
    m_startOpen = new QPushButton(QStringLiteral("Öffnen"), start);
    m_startOpen->setToolTip(QStringLiteral("Stammdatenbank öffnen"));
    m_close = new QPushButton(QStringLiteral("Schließen"), start);
    m_toOverview = new QPushButton(QStringLiteral("Zur Übersicht"), start);
    // Disabled until bind() sets it from the session's login state.
    m_toOverview->setEnabled(false);
    m_loadOnStart = new QCheckBox(QStringLiteral("Nach Programmstart sofort öffnen"), start);
    m_startLamp = new StatusLamp(QStringLiteral("Status Stammdatenbank"), start);
    startGrid->addWidget(m_startPath, 0, 0, 1, 3);
    startGrid->addWidget(m_startFolder, 0, 3);
    startGrid->addWidget(m_startLamp, 1, 0);
    startGrid->addWidget(m_close, 1, 1);
    startGrid->addWidget(m_startOpen, 1, 2, 1, 2);
    startGrid->addWidget(m_loadOnStart, 2, 0, 1, 3);
    m_startHelp = new HelpButton(QStringLiteral("Hilfe"), 103, QStringLiteral("startHelpButton"), start);
    m_startHelp->setOwnText(true);
    startGrid->addWidget(m_startHelp, 3, 0);
    startGrid->addWidget(m_toOverview, 3, 2, 1, 2);
    selection->addWidget(start);

    m_stateLabel = new QLabel(QStringLiteral("Datenbank geschlossen"), m_selectionGroup);
    selection->addWidget(m_stateLabel);
    right->addWidget(m_selectionGroup);
    right->addStretch();
}

void SettingsPage::bind(RegisterController *controller, LoginController *login, Session &session)
{
    // Kept so that refresh() and eventFilter() can reach the controller. It must be set before the
    // refresh() call at the end of this method.
    m_controller = controller;
    m_loginBox->bind(login, controller, session);
    // Sets the button from the current state once; the connection below keeps it in step with
    // later login changes.
    m_toOverview->setEnabled(session.loggedIn());
    connect(&session, &Session::loggedInChanged, m_toOverview, &QWidget::setEnabled);
    connect(controller, &RegisterController::changed, this, &SettingsPage::refresh);
    connect(m_startPath, &PathField::chooseRequested, controller, &RegisterController::chooseStartFile);
    connect(m_startFolder, &QPushButton::clicked, controller, &RegisterController::chooseStartFile);
    connect(m_directPath, &PathField::chooseRequested, controller, &RegisterController::chooseDirectFile);
    connect(m_directPath, &PathField::filesDropped, controller, &RegisterController::dropFiles);
    connect(m_insert, &QPushButton::clicked, controller, &RegisterController::insert);
    // The lambdas tell the controller's single open() method which group's file to open.
    connect(m_directOpen, &QPushButton::clicked, controller, [controller] { controller->open(RegisterController::Group::Direct); });
    connect(m_startOpen, &QPushButton::clicked, controller, [controller] { controller->open(RegisterController::Group::Start); });
    connect(m_close, &QPushButton::clicked, controller, &RegisterController::close);
    connect(m_newDatabase, &QPushButton::clicked, controller, &RegisterController::newDatabase);
    // What is typed or dropped into the fields goes to the controller; the fields show what
    // the controller holds (refresh()).
    connect(m_startPath, &QLineEdit::textChanged, controller, &RegisterController::setStartPath);
    connect(m_directPath, &QLineEdit::textChanged, controller, &RegisterController::setDirectPath);
    // Lets eventFilter() see the insert button's Enter and Leave events.
    m_insert->installEventFilter(this);
    refresh();
}

void SettingsPage::bindSettings(Settings &settings)
{
    // Each control is tied to one Settings value through that value's getter and setter member
    // pointers.
    SettingsBinding::bindSwitch(m_loadOnStart, settings, &Settings::openAtStart, &Settings::setOpenAtStart);
    SettingsBinding::bindText(m_backupFolder, settings, &Settings::backupFolder, &Settings::setBackupFolder);
    SettingsBinding::bindSwitch(m_autoBackup, settings, &Settings::automaticBackup, &Settings::setAutomaticBackup);
    SettingsBinding::bindSwitch(m_dateInName, settings, &Settings::dateInBackupName, &Settings::setDateInBackupName);
    SettingsBinding::bindSwitch(m_askDeletionReason, settings, &Settings::askDeletionReason, &Settings::setAskDeletionReason);
}

void SettingsPage::bindTakeOver(LegacyTakeOver *takeOver)
{
    // Parented to the top-level window rather than to this page. The lambda below passes the
    // started file's progress text along, with true as the second argument where the backup box
    // passes false.
    m_takeOverProgress = new ProgressBox(window(), QStringLiteral("uebernahmeFortschritt"), QStringLiteral("Datei übernehmen"));
    connect(takeOver, &LegacyTakeOver::started, m_takeOverProgress,
            [this](const QString &file) { m_takeOverProgress->start(LegacyTakeOver::progressText(file), true); });
    connect(takeOver, &LegacyTakeOver::progress, m_takeOverProgress, &ProgressBox::show);
    connect(takeOver, &LegacyTakeOver::finished, m_takeOverProgress, &ProgressBox::finish);
    connect(m_takeOverProgress, &ProgressBox::cancelled, takeOver, &LegacyTakeOver::cancel);
}

void SettingsPage::bindHelp(HelpAccess *help, UpdateController *update)
{
    // Shows no text while help is attached and the missing-help text otherwise. It runs once now
    // and again on every attachedChanged.
    const auto showAttached = [this, help] { m_helpLabel->setText(help->attached() ? QString() : HelpAccess::missingText()); };
    showAttached();
    connect(help, &HelpAccess::attachedChanged, this, showAttached);
    connect(m_wholeHelp, &QPushButton::clicked, help, &HelpAccess::openWholeHelp);
    connect(m_onlineHelp, &QPushButton::clicked, help, &HelpAccess::openOnlineHelp);
    connect(m_aboutButton, &QPushButton::clicked, this, &SettingsPage::aboutRequested);
    connect(m_helpUpdate, &QPushButton::clicked, update, &UpdateController::updateHelp);
}

void SettingsPage::bindFileServices(BackupController *backup, CompactionController *compaction,
                                    FileAssociation *association, DriverInfoController *driverInfo)
{
    // Stored for refresh(), which colours the folder field from the backup controller.
    m_backup = backup;
    m_backupProgress = new ProgressBox(window(), QStringLiteral("kopieFortschritt"), QStringLiteral("Datenbank kopieren"));
    connect(backup, &BackupController::copyStarted, m_backupProgress,
            [this](const QString &target) { m_backupProgress->start(BackupController::progressText(target), false); });
    connect(backup, &BackupController::copyProgress, m_backupProgress, &ProgressBox::show);
    connect(backup, &BackupController::copyFinished, m_backupProgress, &ProgressBox::finish);
    m_driverInfoController = driverInfo;
    connect(m_backupFolder, &PathField::chooseRequested, backup, &BackupController::chooseFolder);
    connect(m_backupFolderButton, &QPushButton::clicked, backup, &BackupController::chooseFolder);
    connect(m_copy, &QPushButton::clicked, backup, &BackupController::copy);
    // Only the user's click warns; a value set by the program does not.
    connect(m_autoBackup, &QCheckBox::clicked, backup, &BackupController::automaticBackupSwitched);
    connect(backup, &BackupController::changed, this, &SettingsPage::refresh);
    connect(m_compact, &QPushButton::clicked, compaction, &CompactionController::compact);
    connect(m_associate, &QPushButton::clicked, this, [association] { association->associate(); });
    connect(m_driverInfo, &QPushButton::clicked, driverInfo, &DriverInfoController::showDataSources);
    // Sends the selected rows to the driver info. If selectedRows() is empty, it falls back to the
    // current row; if there is none (currentRow() is -1), it passes an empty list. For example,
    // clicking row 2 in a single-selection list sends [2].
    connect(m_driverSources, &QListWidget::itemClicked, driverInfo, [this, driverInfo] {
        QList<int> rows;
        for (const QModelIndex &index : m_driverSources->selectionModel()->selectedRows())
            rows << index.row();
        if (rows.isEmpty() && m_driverSources->currentRow() >= 0)
            rows << m_driverSources->currentRow();
        driverInfo->choose(rows);
    });
    connect(m_odbcAdministrator, &QPushButton::clicked, driverInfo, &DriverInfoController::openAdministrator);
    connect(driverInfo, &DriverInfoController::changed, this, &SettingsPage::refresh);
    refresh();
}

void SettingsPage::toggleSetupGroup()
{
    // The new state is taken from the setup group alone: when it is hidden, it is shown and the
    // backup group is hidden, and the other way round.
    const bool show = m_setupGroup->isHidden();
    m_setupGroup->setVisible(show);
    m_backupGroup->setVisible(!show);
    m_setupToggle->setText(show ? QStringLiteral("Zusatz -") : QStringLiteral("Zusatz +"));
}

void SettingsPage::refresh()
{
    // Each block checks its own controller, because the bind methods can run in any order and each
    // ends with a call to refresh().
    if (m_backup)
        m_backupFolder->setBackground(m_backup->folderColour());
    if (m_driverInfoController) {
        const DriverInfoController &d = *m_driverInfoController;
        // Rebuilds a list only when its lines differ, so an unchanged list keeps its selection and
        // current row. clear() would drop both on every refresh.
        auto show = [](QListWidget *list, const QStringList &lines) {
            QStringList now;
            for (int i = 0; i < list->count(); ++i)
                now << list->item(i)->text();
            if (now != lines) {
                list->clear();
                list->addItems(lines);
            }
        };
        show(m_driverSources, d.sources());
        show(m_driverParameters, d.parameters());
        m_driverSourceField->setText(d.chosen());
    }
    if (!m_controller)
        return;
    const RegisterController &c = *m_controller;
    // The text is compared first because setText() emits textChanged, which goes back to the
    // controller's setter. Writing only on a difference stops that round trip from repeating.
    if (m_directPath->text() != c.directPath())
        m_directPath->setText(c.directPath());
    if (m_startPath->text() != c.startPath())
        m_startPath->setText(c.startPath());
    m_directPath->setBackground(c.directColour());
    m_startPath->setBackground(c.startColour());
    m_directLamp->setState(c.directLamp());
    m_startLamp->setState(c.startLamp());
    if (m_statusLabel->text() != c.statusText()) {
        m_statusLabel->setText(c.statusText());
        // Long work (compaction) shows its state before it starts.
        m_statusLabel->repaint();
    }
    m_engineLabel->setText(c.engineText());
    m_stateLabel->setText(c.stateText());
    // A register on a server is kept compact by the server: the button stays, disabled, and
    // says why.
    const bool compactable = CompactionController::applies(c.startPath());
    m_compact->setEnabled(compactable);
    m_compact->setToolTip(compactable ? kCompactTip : kServerCompactTip);
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only hover over the insert button is forwarded, and only once a controller is bound. The
    // event is never consumed: it always goes on to the base class.
    if (watched == m_insert && m_controller) {
        if (event->type() == QEvent::Enter)
            m_controller->hoverInsert(true);
        else if (event->type() == QEvent::Leave)
            m_controller->hoverInsert(false);
    }
    return QWidget::eventFilter(watched, event);
}
