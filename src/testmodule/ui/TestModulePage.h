#pragma once

#include "common/PageId.h"

#include <QWidget>

class HelpButton;
class HelpTextButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;
class QTableView;
class BenchController;
class BenchPanel;
class HistoryTakeOverController;
class ModuleReportController;
class ModuleStatistics;
class PrintController;
class QAbstractItemModel;
class QuickSelection;
class RegisterUpdateController;
class StatisticsController;
class StatisticsTab;
class TestModuleController;
class Settings;

// Page "Prüfmodulverwaltung": the calibration bench, the references, the module management with
// its record list, and the statistics.
class TestModulePage final : public QWidget {
    Q_OBJECT
public:
    explicit TestModulePage(QWidget *parent = nullptr);

    // Connects the module tabs to their controller; `addresses` is the register's address list
    // the client address is chosen from.
    void bind(TestModuleController *controller);
    // Connects the report buttons of the forms tab and the reference tab.
    void bindReports(ModuleReportController *reports);
    // Builds the calibration bench over `bench` and the current selection's `selection`, with
    // its test date, inspector, quick selection and the open module's client.
    void bindBench(BenchController *bench, QAbstractItemModel *selection, QuickSelection *quick, TestModuleController *modules);
    // "Register aktualisieren" with its log, and "Historie übernehmen" with its bar.
    void bindRegisterUpdate(RegisterUpdateController *update);
    void bindHistoryTakeOver(HistoryTakeOverController *takeOver);
    // The statistics sub-page; "Drucken >" prints its text document.
    void bindStatistics(StatisticsController *statistics, ModuleStatistics *moduleStatistics, PrintController *printing);
    BenchPanel *benchPanel() const { return m_benchPanel; }
    StatisticsTab *statisticsTab() const { return m_statisticsTab; }
    void showControllerTab(int tab);
    // The log of the bulk register update on "Prüfmodul Tools   ".
    QPlainTextEdit *updateLog() const { return m_updateLog; }

    QTabWidget *tabs() const { return m_tabs; }
    QTabWidget *moduleTabs() const { return m_moduleTabs; }
    void showTab(TestModuleTab tab);
    // Puts a sub-page's content into its tab.
    void setTabContent(TestModuleTab tab, QWidget *content);

    QDateEdit *testDate() const { return m_testDate; }
    QComboBox *inspectorName() const { return m_inspectorName; }
    // The inspector names and the name in the field are remembered between runs.
    void bindSettings(Settings &settings);
    QLineEdit *backupFolder() const { return m_backupFolder; }
    QTableView *recordGrid() const { return m_records; }
    QTableView *referenceGrid() const { return m_references; }
    QTableView *addressGrid() const { return m_addresses; }
    QCheckBox *writeProtectBox() const { return m_writeProtect; }
    QCheckBox *avoidDoubleClickBox() const { return m_avoidDoubleClick; }
    QComboBox *identifierFilter() const { return m_identifierFilter; }
    QComboBox *resultFilter() const { return m_resultFilter; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *protocolLabel() const { return m_protocol; }
    QLabel *databaseLabel() const { return m_database; }
    QLabel *copyResultLabel() const { return m_copyResult; }
    QLabel *identifierCountLabel() const { return m_identifierCount; }

    // "Prüfmodul laden" on the bench tab.
    QPushButton *loadModuleButton() const { return m_loadModule; }
    // Module management: "      Prüfmodul öffnen", "     Modul schließen", "Datensatz löschen".
    QPushButton *openModuleButton() const { return m_openModule; }
    QPushButton *closeModuleButton() const { return m_closeModule; }
    QPushButton *deleteRecordButton() const { return m_deleteRecord; }
    // "Prüfmodul einrichten ": the two "Prüfmodul anlegen", "Neue Adresse anlegen", "Adresse ändern".
    QPushButton *createModuleButton() const { return m_createModule; }
    QPushButton *createModuleLowerButton() const { return m_createModuleLower; }
    QPushButton *newAddressButton() const { return m_newAddress; }
    QPushButton *changeAddressButton() const { return m_changeAddress; }
    // "Prüfmodul Tools   ": copies, the record import and the bulk update of the register.
    QPushButton *chooseCopyFolderButton() const { return m_chooseCopyFolder; }
    QPushButton *copyModuleButton() const { return m_copyModule; }
    QPushButton *importRecordsButton() const { return m_importRecords; }
    QPushButton *updateRegisterButton() const { return m_updateRegister; }
    QPushButton *takeOverHistoryButton() const { return m_takeOverHistory; }
    QProgressBar *historyProgress() const { return m_historyProgress; }
    // The reference list: its record navigator and the buttons under it.
    struct ReferenceNavigator {
        QPushButton *first = nullptr;    // "|<"
        QPushButton *previous = nullptr; // "<"
        QPushButton *next = nullptr;     // ">"
        QPushButton *last = nullptr;     // ">|"
        QPushButton *insert = nullptr;   // "+"
        QPushButton *remove = nullptr;   // "-"
        QPushButton *edit = nullptr;     // "Bearbeiten"
        QPushButton *save = nullptr;     // "Speichern"
        QPushButton *discard = nullptr;  // "Verwerfen"
    };
    const ReferenceNavigator &referenceNavigator() const { return m_navigator; }
    QPushButton *takeReferenceButton() const { return m_takeReference; }
    QPushButton *importReferencesButton() const { return m_importReferences; }
    // "Satz Nr Ordnen" / "Unsortiert".
    QPushButton *orderButton() const { return m_order; }
    // "Prüfprotokoll und Formulare ": group "Protokoll" ("Prüfprotokoll drucken", "TEST") and
    // group "Formular" (the addressee, "Drucken", "Defektliste", "Meldeschein").
    QPushButton *printProtocolButton() const { return m_printProtocol; }
    QPushButton *certificateButton() const { return m_certificate; }
    QLineEdit *addresseeField() const { return m_addressee; }
    QPushButton *formPrintButton() const { return m_formPrint; }
    QPushButton *defectListButton() const { return m_defectList; }
    QPushButton *defectNoticeButton() const { return m_defectNotice; }
    // "Referenzliste - drucken" on the reference tab.
    QPushButton *printReferencesButton() const { return m_printReferences; }

    // The three help texts of the tabs, the module's help topic and the window size.
    HelpTextButton *referenceHelp() const { return m_referenceHelp; }
    HelpTextButton *setupHelp() const { return m_setupHelp; }
    HelpTextButton *toolsHelp() const { return m_toolsHelp; }
    HelpButton *wholeHelp() const { return m_wholeHelp; }
    QPushButton *largerButton() const { return m_larger; }
    QPushButton *smallerButton() const { return m_smaller; }
    QPushButton *maxFitButton() const { return m_maxFit; }
    QLabel *fitLabel() const { return m_fitLabel; }

signals:
    void toAddressesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    TestModuleController *m_controller = nullptr;
    QTabWidget *m_tabs;
    QTabWidget *m_moduleTabs;
    QWidget *m_benchArea;
    BenchPanel *m_benchPanel = nullptr;
    StatisticsTab *m_statisticsTab = nullptr;
    QDateEdit *m_testDate;
    QComboBox *m_inspectorName;
    QLineEdit *m_backupFolder;
    QLabel *m_protocol;
    HelpTextButton *m_referenceHelp;
    HelpTextButton *m_setupHelp;
    HelpTextButton *m_toolsHelp;
    HelpButton *m_wholeHelp;
    QPushButton *m_larger;
    QPushButton *m_smaller;
    QPushButton *m_maxFit;
    QLabel *m_fitLabel;
    QLabel *m_state;
    QLabel *m_database;
    QLabel *m_referencePath;
    QLabel *m_copyResult;
    QLabel *m_updated;
    QLabel *m_identifierCount;
    QTableView *m_records;
    QTableView *m_references;
    QTableView *m_addresses;
    QCheckBox *m_writeProtect;
    QCheckBox *m_avoidDoubleClick;
    QComboBox *m_identifierFilter;
    QComboBox *m_resultFilter;
    QGroupBox *m_client;
    QList<QLineEdit *> m_clientFields;
    QPlainTextEdit *m_updateLog;
    QPushButton *m_loadModule;
    QPushButton *m_openModule;
    QPushButton *m_closeModule;
    QPushButton *m_deleteRecord;
    QPushButton *m_createModule;
    QPushButton *m_createModuleLower;
    QPushButton *m_newAddress;
    QPushButton *m_changeAddress;
    QPushButton *m_chooseCopyFolder;
    QPushButton *m_copyModule;
    QPushButton *m_importRecords;
    QPushButton *m_updateRegister;
    QPushButton *m_takeOverHistory;
    QProgressBar *m_historyProgress;
    ReferenceNavigator m_navigator;
    QPushButton *m_takeReference;
    QPushButton *m_importReferences;
    QPushButton *m_order;
    QPushButton *m_printReferences;
    QPushButton *m_printProtocol;
    QPushButton *m_certificate;
    QLineEdit *m_addressee;
    QPushButton *m_formPrint;
    QPushButton *m_defectList;
    QPushButton *m_defectNotice;
};
