#pragma once

#include <QWidget>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class BackupController;
class CompactionController;
class DriverInfoController;
class FileAssociation;
class HelpAccess;
class HelpButton;
class LegacyTakeOver;
class LoginBox;
class LoginController;
class ProgressBox;
class Session;
class UpdateController;
class PathField;
class RegisterController;
class Settings;
class StatusLamp;

// Page "Einstellungen": choosing, opening and closing the register, the login box, new
// database, backup, compaction, the file association, driver information and help.
class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    // Connects the database group and the login box to their controllers and shows what they
    // hold; "Zur Übersicht" serves a logged-in user only.
    void bind(RegisterController *controller, LoginController *login, Session &session);
    // Shows the remembered opening switch and backup choices, and keeps them (the start database
    // is the register group's, which remembers it).
    void bindSettings(Settings &settings);
    // The progress of taking over a file of the older format.
    void bindTakeOver(LegacyTakeOver *takeOver);
    // The help's state, the whole and the online help, and the help file's update.
    void bindHelp(HelpAccess *help, UpdateController *update);
    // Connects backup, compaction, the file association and the driver information.
    void bindFileServices(BackupController *backup, CompactionController *compaction, FileAssociation *association,
                          DriverInfoController *driverInfo);
    void refresh();

    // "Zusatz   +" and the context menu's "TEST ": shows group "Datenbank einrichten" in place of
    // "Datensicherung", or the other way round.
    void toggleSetupGroup();

    // Group "DATENBANKAUSWAHL "
    QGroupBox *selectionGroup() const { return m_selectionGroup; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *engineLabel() const { return m_engineLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }
    PathField *directPath() const { return m_directPath; }
    QPushButton *directOpen() const { return m_directOpen; }
    QPushButton *insertButton() const { return m_insert; }
    StatusLamp *directLamp() const { return m_directLamp; }
    PathField *startPath() const { return m_startPath; }
    QPushButton *startFolderButton() const { return m_startFolder; }
    QPushButton *startOpen() const { return m_startOpen; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *toOverview() const { return m_toOverview; }
    QCheckBox *loadOnStart() const { return m_loadOnStart; }
    StatusLamp *startLamp() const { return m_startLamp; }

    // Group "Datensicherung"
    QGroupBox *backupGroup() const { return m_backupGroup; }
    PathField *backupFolder() const { return m_backupFolder; }
    QPushButton *backupFolderButton() const { return m_backupFolderButton; }
    QPushButton *copyButton() const { return m_copy; }
    QCheckBox *autoBackup() const { return m_autoBackup; }
    QCheckBox *dateInName() const { return m_dateInName; }
    QCheckBox *askDeletionReason() const { return m_askDeletionReason; }

    // Group "Datenbank einrichten" and the buttons that switch and serve it.
    QGroupBox *setupGroup() const { return m_setupGroup; }
    QPushButton *setupToggle() const { return m_setupToggle; }
    QAction *testAction() const { return m_testAction; }
    QPushButton *compactButton() const { return m_compact; }
    QPushButton *driverInfoButton() const { return m_driverInfo; }
    QListWidget *driverSources() const { return m_driverSources; }
    QLineEdit *driverSourceField() const { return m_driverSourceField; }
    QListWidget *driverParameters() const { return m_driverParameters; }
    QPushButton *bdeButton() const { return m_bde; }
    QPushButton *odbcAdministratorButton() const { return m_odbcAdministrator; }
    QPushButton *associateButton() const { return m_associate; }

    QPushButton *newDatabaseButton() const { return m_newDatabase; }
    QLabel *helpLabel() const { return m_helpLabel; }
    // "Sarvik - Info + Update": the About box with the update function.
    QPushButton *aboutButton() const { return m_aboutButton; }
    QPushButton *helpUpdateButton() const { return m_helpUpdate; }
    // Help: the page's panel (topic 101), those of the groups "DATENBANKAUSWAHL " (102) and
    // "Stammdatenbank" (103), the whole help and the online help.
    HelpButton *pageHelp() const { return m_pageHelp; }
    HelpButton *selectionHelp() const { return m_selectionHelp; }
    HelpButton *startHelp() const { return m_startHelp; }
    QPushButton *wholeHelpButton() const { return m_wholeHelp; }
    QPushButton *onlineHelpButton() const { return m_onlineHelp; }
    // Window size: "< Bild >", ">Bild<", "Max. Anpassen" and the label that says it was fitted.
    QPushButton *largerButton() const { return m_larger; }
    QPushButton *smallerButton() const { return m_smaller; }
    QPushButton *maxFitButton() const { return m_maxFit; }
    QLabel *fitLabel() const { return m_fitLabel; }
    // The login box "Anmelden", shown after a register opened.
    LoginBox *loginBox() const { return m_loginBox; }
    // The progress boxes of taking over a file and of the backup copy.
    ProgressBox *takeOverProgress() const { return m_takeOverProgress; }
    ProgressBox *backupProgress() const { return m_backupProgress; }

signals:
    // "Sarvik - Info + Update": the About box with the update function.
    void aboutRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *m_selectionGroup;
    QLabel *m_statusLabel;
    QLabel *m_engineLabel;
    QLabel *m_stateLabel;
    PathField *m_directPath;
    QPushButton *m_directOpen;
    QPushButton *m_insert;
    StatusLamp *m_directLamp;
    PathField *m_startPath;
    QPushButton *m_startFolder;
    QPushButton *m_startOpen;
    QPushButton *m_close;
    QPushButton *m_toOverview;
    QCheckBox *m_loadOnStart;
    StatusLamp *m_startLamp;
    QGroupBox *m_backupGroup;
    PathField *m_backupFolder;
    QPushButton *m_backupFolderButton;
    QPushButton *m_copy;
    QCheckBox *m_autoBackup;
    QCheckBox *m_dateInName;
    QCheckBox *m_askDeletionReason;
    QGroupBox *m_setupGroup;
    QPushButton *m_setupToggle;
    QAction *m_testAction;
    QPushButton *m_compact;
    QPushButton *m_driverInfo;
    QListWidget *m_driverSources;
    QLineEdit *m_driverSourceField;
    QListWidget *m_driverParameters;
    QPushButton *m_bde;
    QPushButton *m_odbcAdministrator;
    QPushButton *m_associate;
    QPushButton *m_newDatabase;
    QLabel *m_helpLabel;
    QPushButton *m_aboutButton;
    QPushButton *m_helpUpdate;
    HelpButton *m_pageHelp;
    HelpButton *m_selectionHelp;
    HelpButton *m_startHelp;
    QPushButton *m_wholeHelp;
    QPushButton *m_onlineHelp;
    QPushButton *m_larger;
    QPushButton *m_smaller;
    QPushButton *m_maxFit;
    QLabel *m_fitLabel;
    QWidget *m_loginArea;
    LoginBox *m_loginBox;
    ProgressBox *m_takeOverProgress = nullptr;
    ProgressBox *m_backupProgress = nullptr;
    RegisterController *m_controller = nullptr;
    BackupController *m_backup = nullptr;
    DriverInfoController *m_driverInfoController = nullptr;
};
