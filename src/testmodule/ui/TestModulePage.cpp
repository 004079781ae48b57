/*
 * Builds the test-module management page as one outer tab widget with four pages: the bench, the
 * reference list, module management with three inner tabs (setup, forms, tools), and an empty
 * statistics page. The constructor creates every widget. Each bind* method then connects one
 * controller's slots and signals to its widgets, and bindBench and bindStatistics also insert the
 * bench panel and the statistics tab. bind() must come first, because refresh() and the event
 * filter read m_controller. refresh() pulls the TestModuleController's texts and models into the
 * widgets on every changed signal. Controller tab requests go through showControllerTab(), which
 * relies on the outer and inner tabs keeping the order in which the constructor adds them.
 */
#include "testmodule/ui/TestModulePage.h"

#include "common/Settings.h"
#include "common/ui/HelpButton.h"
#include "common/ui/HelpTextButton.h"
#include "common/ui/ListItems.h"

#include <memory>
#include "instruments/PrintController.h"
#include "testmodule/BenchController.h"
#include "testmodule/HistoryTakeOverController.h"
#include "testmodule/ModuleReportController.h"
#include "testmodule/RegisterUpdateController.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/ui/BenchPanel.h"
#include "testmodule/ui/StatisticsTab.h"
#include "common/ui/GridKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Help text for the reference tab's HelpTextButton, stored as UTF-8 and converted with
// QString::fromUtf8 where it is used.
const char *const kReferenceHelp =
    "Referenzliste\n\n"
    "ReferenzID: wird automatisch vergeben, in den Kalibrierdatensatz übernommen und im Kalibrierschein gedruckt.\n"
    "Satz Nr: Nummer des Satzes oder des einzelnen Normals, nur einmal vergeben; die Liste wird danach geordnet. "
    "Die Teile des Satzes 1 heißen 1.1, 1.2 usw.\n"
    "Normal Nr: die Nenngrößen der Normale, bei einem Satz alle (z. B. 41,3 + 131,4).\n"
    "Typ: Art oder Hersteller des Normals (z. B. Endmaß).\n"
    "Bezeichnung: Name des Normals (z. B. Keramik-Endmaßsatz); wird am Prüfplatz gezeigt.\n"
    "Werk-Kalibrier Nr: Nummer der Werkskalibrierung.\n"
    "Nenngröße: Nenngröße mit Einheit (z. B. 41,3 + 131,4 mm); wird am Prüfplatz gezeigt.\n"
    "KalibrierDatum: letzte Kalibrierung des Normals, freier Text (Jahr oder Monat/Jahr).\n"
    "Verwaltet: wer für das Normal verantwortlich ist.\n"
    "Messwerkzeug-Kennungen: die Anfänge der Kennungen der Messmittel, für die das Normal gilt, jeder mit \";\" "
    "(z. B. TM;MS;). Am Prüfplatz wird das Normal dann von selbst gewählt.\n"
    "Bemerkung, Zusatz: Anmerkungen.\n\n"
    "Ein Doppelklick auf eine Zeile oder \"ID übernehmen Prüfmodul\" übernimmt das Normal für den Prüfplatz.";

// Help text for the setup inner tab's HelpTextButton.
const char *const kSetupHelp =
    "Prüfmodul anlegen\n\n"
    "Ein Prüfmodul nimmt die Ergebnisse einer Kalibrierung auf. Legen Sie am besten eines je Prüftermin oder "
    "je Art von Messmitteln an, zum Beispiel eines für alle Messschieber eines Jahres.\n\n"
    "1. Links die Adresse des Auftraggebers markieren. Fehlt sie, legen Sie sie mit \"Neue Adresse anlegen\" an.\n"
    "2. \"Prüfmodul anlegen\" drücken, den Ordner wählen und den Namen der Datei eingeben.\n"
    "3. Das neue Modul wird geöffnet; die Messwerte geben Sie auf der Registerkarte \"MESSMITTEL - PRÜFMODUL\" ein.\n\n"
    "\"Adresse ändern\" ersetzt den Auftraggeber des offenen Moduls durch die markierte Adresse.";

// Help text for the tools inner tab's HelpTextButton.
const char *const kToolsHelp =
    "Prüfmodul Tools\n\n"
    "Kopie: den Ordner für Kopien wählen (\"...\"), dann \"Prüfmodulkopie  start > \" drücken. "
    "Das offene Modul wird in diesen Ordner kopiert.\n\n"
    "\"Kalibrierdaten aus einem anderen Prüfmodul hinzufügen.\" übernimmt die Kalibrierdatensätze eines "
    "anderen Moduls in das offene.\n\n"
    "\"Messmitteldatenbank  mit Prüfmodul aktualisieren\" trägt Prüfdatum und Zustand jedes Messmittels der "
    "Liste in die Messmitteldatenbank ein. Das Übergabeprotokoll rechts zeigt, was aus jedem Datensatz wurde.\n\n"
    "\"Historie übernehmen\" trägt jeden Kalibrierbericht eines gewählten Prüfmoduls in die Kalibrierhistorie der "
    "Messmitteldatenbank ein (Seite \"Übersicht\", \"Verlauf\"). Was schon dort steht, wird nicht doppelt "
    "eingetragen; Berichte mit unlesbarem Datum oder unbekannter Kennung werden übersprungen und genannt.";

// Shared setup for the page's record grids: accessible and object names, whole-row selection of
// one row at a time, and 20-pixel rows.
QTableView *grid(const QString &name, const QString &objectName, QWidget *parent)
{
    auto *view = new QTableView(parent);
    letTabLeave(view);
    view->setAccessibleName(name);
    view->setObjectName(objectName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection makes currentIndex() the one row that the take, delete and navigator
    // actions act on.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(20);
    return view;
}

// A push button with the object name tests and tools find it by.
QPushButton *namedButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    return b;
}

} // namespace

TestModulePage::TestModulePage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(QStringLiteral("Prüfmodulverwaltung"));
    m_tabs->setObjectName(QStringLiteral("testModuleTabs"));

    // The bench tab (the bench itself fills benchArea()).
    auto *bench = new QWidget(m_tabs);
    auto *benchLayout = new QVBoxLayout(bench);
    auto *benchTop = new QHBoxLayout;
    m_loadModule = namedButton(QStringLiteral("Prüfmodul laden"), QStringLiteral("loadModuleButton"), bench);
    m_protocol = new QLabel(QStringLiteral("Modul geschlossen"), bench);
    m_protocol->setAccessibleName(QStringLiteral("Protokollname"));
    m_protocol->setStyleSheet(QStringLiteral("color: white; background-color: #008080; padding: 2px;"));
    benchTop->addWidget(m_loadModule);
    benchTop->addWidget(m_protocol, 1);
    benchLayout->addLayout(benchTop);
    auto *benchForm = new QFormLayout;
    m_testDate = new QDateEdit(bench);
    m_testDate->setCalendarPopup(true);
    m_testDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_testDate->setAccessibleName(QStringLiteral("Prüfdatum"));
    m_testDate->setObjectName(QStringLiteral("testDate"));
    m_testDate->setToolTip(QStringLiteral("Prüfdatum"));
    m_inspectorName = new QComboBox(bench);
    m_inspectorName->setEditable(true);
    // The list holds the remembered names only: a typed name stays in the field (and is
    // remembered as the last inspector), Enter does not add it to the list.
    m_inspectorName->setInsertPolicy(QComboBox::NoInsert);
    m_inspectorName->setAccessibleName(QStringLiteral("Prüfer Name"));
    m_inspectorName->setObjectName(QStringLiteral("inspectorName"));
    benchForm->addRow(QStringLiteral("Prüfdatum"), m_testDate);
    benchForm->addRow(QStringLiteral("Prüfer Name"), m_inspectorName);
    benchLayout->addLayout(benchForm);
    m_benchArea = new QWidget(bench);
    // The layout is installed here but stays empty until bindBench adds the scroll area holding
    // the bench panel.
    new QVBoxLayout(m_benchArea);
    // Zero margins let the bench panel use the whole area.
    m_benchArea->layout()->setContentsMargins(0, 0, 0, 0);
    benchLayout->addWidget(m_benchArea, 1);
    // This is the outer page at index 0, the position showTab(TestModuleTab::Bench) expects.
    m_tabs->addTab(bench, QStringLiteral("-     MESSMITTEL -  PRÜFMODUL        - "));

    // The reference tab.
    auto *refs = new QWidget(m_tabs);
    auto *refsLayout = new QVBoxLayout(refs);
    m_referencePath = new QLabel(refs);
    // The list's print button beside its file name: the rows below the list are full.
    auto *refsTop = new QHBoxLayout;
    m_printReferences = namedButton(QStringLiteral("Referenzliste - drucken"), QStringLiteral("printReferencesButton"), refs);
    refsTop->addWidget(m_referencePath, 1);
    refsTop->addWidget(m_printReferences);
    refsLayout->addLayout(refsTop);
    m_references = grid(QStringLiteral("Referenzliste"), QStringLiteral("referenceGrid"), refs);
    m_references->setToolTip(QStringLiteral("Auswählen mit Doppelclick zurück zum Prüfmodul"));
    auto *refsMiddle = new QHBoxLayout;
    refsMiddle->addWidget(m_references, 1);
    refsLayout->addLayout(refsMiddle, 1);
    auto *navigator = new QHBoxLayout;
    // Each entry holds the address of an m_navigator member, so the loop below creates the nine
    // buttons and stores each one in its own field.
    const struct {
        QPushButton **button;
        const char *caption;
        const char *accessibleName;
        const char *objectName;
    } navigation[] = {
        {&m_navigator.first, "|<", "Erster Satz", "firstReferenceButton"},
        {&m_navigator.previous, "<", "Voriger Satz", "previousReferenceButton"},
        {&m_navigator.next, ">", "Nächster Satz", "nextReferenceButton"},
        {&m_navigator.last, ">|", "Letzter Satz", "lastReferenceButton"},
        {&m_navigator.insert, "+", "Satz einfügen", "insertReferenceButton"},
        {&m_navigator.remove, "-", "Satz löschen", "removeReferenceButton"},
        {&m_navigator.edit, "Bearbeiten", "Bearbeiten", "editReferenceButton"},
        {&m_navigator.save, "Speichern", "Speichern", "saveReferenceButton"},
        {&m_navigator.discard, "Verwerfen", "Verwerfen", "discardReferenceButton"},
    };
    // The buttons are added to the row in table order, and the stretch after them pushes the row
    // to the left.
    for (const auto &n : navigation) {
        *n.button = namedButton(QString::fromUtf8(n.caption), QString::fromUtf8(n.objectName), refs);
        (*n.button)->setAccessibleName(QString::fromUtf8(n.accessibleName));
        navigator->addWidget(*n.button);
    }
    navigator->addStretch();
    refsLayout->addLayout(navigator);
    auto *refButtons = new QHBoxLayout;
    m_avoidDoubleClick = new QCheckBox(QStringLiteral("Doppelklick vermeiden."), refs);
    m_avoidDoubleClick->setObjectName(QStringLiteral("avoidDoubleClickBox"));
    refButtons->addWidget(m_avoidDoubleClick);
    m_takeReference = namedButton(QStringLiteral("ID übernehmen Prüfmodul"), QStringLiteral("takeReferenceButton"), refs);
    m_importReferences =
        namedButton(QStringLiteral("Referenzliste aus einem Prüfmodul kopieren."), QStringLiteral("importReferencesButton"), refs);
    m_order = namedButton(QStringLiteral("Satz Nr Ordnen"), QStringLiteral("orderButton"), refs);
    for (auto *b : {m_takeReference, m_importReferences, m_order})
        refButtons->addWidget(b);
    refButtons->addStretch();
    m_referenceHelp = new HelpTextButton(QString::fromUtf8(kReferenceHelp), QStringLiteral("O. K."),
                                         QStringLiteral("referenceHelpButton"), refs);
    refButtons->addWidget(m_referenceHelp);
    refsLayout->addLayout(refButtons);
    // The help button's text label is placed beside the grid in refsMiddle, not in the button row,
    // and its fixed 300-pixel width keeps the grid's width steady.
    m_referenceHelp->textLabel()->setFixedWidth(300);
    refsMiddle->addWidget(m_referenceHelp->textLabel());
    m_tabs->addTab(refs, QStringLiteral("-  REFERENZ - VERWALTUNG -"));

    // The module management tab: commands and the record list, then the inner tabs.
    auto *module = new QWidget(m_tabs);
    auto *moduleLayout = new QVBoxLayout(module);
    auto *commands = new QHBoxLayout;
    m_openModule = namedButton(QStringLiteral("      Prüfmodul öffnen"), QStringLiteral("openModuleButton"), module);
    m_closeModule = namedButton(QStringLiteral("     Modul schließen"), QStringLiteral("closeModuleButton"), module);
    m_state = new QLabel(QStringLiteral("Modul geschlossen"), module);
    m_database = new QLabel(module);
    m_database->setAccessibleName(QStringLiteral("Datenbankname"));
    m_updated = new QLabel(module);
    m_writeProtect = new QCheckBox(QStringLiteral("Schreibschutz"), module);
    m_writeProtect->setObjectName(QStringLiteral("writeProtectBox"));
    // The box is checked before bind() connects toggled, so this initial state sends no signal to
    // the controller. refresh() later sets the button and the grid from c.writeProtected().
    m_writeProtect->setChecked(true);
    m_deleteRecord = namedButton(QStringLiteral("Datensatz löschen"), QStringLiteral("deleteRecordButton"), module);
    // Disabled until refresh() finds the module not write-protected.
    m_deleteRecord->setEnabled(false);
    commands->addWidget(m_openModule);
    commands->addWidget(m_closeModule);
    commands->addWidget(m_state);
    commands->addWidget(m_database, 1);
    commands->addWidget(m_updated);
    commands->addWidget(m_writeProtect);
    commands->addWidget(m_deleteRecord);
    moduleLayout->addLayout(commands);
    m_records = grid(QStringLiteral("Kalibrierliste"), QStringLiteral("recordGrid"), module);
    m_records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    moduleLayout->addWidget(m_records, 1);

    // The inner tabs are added in the order setup, forms, tools, which is the order of the indexes
    // 0, 1 and 2 in showControllerTab.
    m_moduleTabs = new QTabWidget(module);
    m_moduleTabs->setObjectName(QStringLiteral("moduleTabs"));
    // Inner tab "Prüfmodul einrichten ": the client address.
    auto *setup = new QWidget(m_moduleTabs);
    auto *setupLayout = new QHBoxLayout(setup);
    auto *setupLeft = new QVBoxLayout;
    auto *note = new QLabel(QStringLiteral("Wählen Sie vorher die Adresse des Auftraggebers."), setup);
    note->setStyleSheet(QStringLiteral("color: red;"));
    setupLeft->addWidget(note);
    m_addresses = grid(QStringLiteral("Adressen"), QStringLiteral("addressGrid"), setup);
    m_addresses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setupLeft->addWidget(m_addresses, 1);
    setupLayout->addLayout(setupLeft, 2);
    auto *setupRight = new QVBoxLayout;
    m_createModule = namedButton(QStringLiteral("Prüfmodul anlegen"), QStringLiteral("createModuleButton"), setup);
    m_createModuleLower = namedButton(QStringLiteral("    Prüfmodul anlegen"), QStringLiteral("createModuleLowerButton"), setup);
    m_newAddress = namedButton(QStringLiteral("Neue Adresse anlegen"), QStringLiteral("newAddressButton"), setup);
    m_changeAddress = namedButton(QStringLiteral("Adresse ändern"), QStringLiteral("changeAddressButton"), setup);
    for (auto *b : {m_createModule, m_createModuleLower, m_newAddress, m_changeAddress})
        setupRight->addWidget(b);
    m_client = new QGroupBox(QStringLiteral("Auftraggeber"), setup);
    auto *clientForm = new QFormLayout(m_client);
    // The six fields are created in this order and appended to m_clientFields, and refresh() fills
    // them by position from a list in the same order.
    for (const char *field : {"Anrede", "Vorname", "Nachname", "Ort", "Strasse", "Telefon"}) {
        auto *edit = new QLineEdit(m_client);
        // Read-only: the client is changed only by choosing an address and pressing "Adresse
        // ändern".
        edit->setReadOnly(true);
        edit->setAccessibleName(QString::fromUtf8(field));
        clientForm->addRow(QString::fromUtf8(field), edit);
        m_clientFields << edit;
    }
    setupRight->addWidget(m_client);
    setupRight->addStretch();
    m_setupHelp = new HelpTextButton(QString::fromUtf8(kSetupHelp), QStringLiteral(" O K "), QStringLiteral("setupHelpButton"), setup);
    setupRight->addWidget(m_setupHelp, 0, Qt::AlignRight);
    setupLayout->addLayout(setupRight, 1);
    m_setupHelp->textLabel()->setFixedWidth(300);
    setupLayout->addWidget(m_setupHelp->textLabel());
    m_moduleTabs->addTab(setup, QStringLiteral("Prüfmodul einrichten "));

    // Inner tab "Prüfprotokoll und Formulare ": the filters and the module's reports.
    auto *forms = new QWidget(m_moduleTabs);
    auto *formsLayout = new QHBoxLayout(forms);
    // Each call makes a new red warning label, because one widget cannot sit in both the protocol
    // and the form group.
    const auto refreshNote = [](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Achtung  Prüfliste vorher immer aktualisieren"), parent);
        label->setStyleSheet(QStringLiteral("color: red;"));
        label->setWordWrap(true);
        return label;
    };
    auto *protocolColumn = new QVBoxLayout;
    auto *protocol = new QGroupBox(QStringLiteral("Protokoll"), forms);
    auto *protocolLayout = new QGridLayout(protocol);
    protocolLayout->addWidget(refreshNote(protocol), 0, 0, 1, 2);
    auto *identifierLabel = new QLabel(QStringLiteral("Filter Kennung"), protocol);
    m_identifierFilter = new QComboBox(protocol);
    m_identifierFilter->setEditable(true);
    m_identifierFilter->setAccessibleName(QStringLiteral("Filter Kennung"));
    m_identifierFilter->setObjectName(QStringLiteral("identifierFilter"));
    m_identifierFilter->addItems({QStringLiteral("DS"), QStringLiteral("DM"), QStringLiteral("DZ"), QStringLiteral("TM"),
                                  QStringLiteral("MS"), QStringLiteral("MK"), QString()});
    // The page filters this combo box's events: on focus, eventFilter() replaces its fixed
    // starting items with the controller's list.
    m_identifierFilter->installEventFilter(this);
    identifierLabel->setBuddy(m_identifierFilter);
    protocolLayout->addWidget(identifierLabel, 1, 0);
    protocolLayout->addWidget(m_identifierFilter, 1, 1);
    m_printProtocol = namedButton(QStringLiteral("Prüfprotokoll drucken"), QStringLiteral("printProtocolButton"), protocol);
    m_certificate = namedButton(QStringLiteral("TEST"), QStringLiteral("certificateButton"), protocol);
    m_certificate->setToolTip(QStringLiteral("Kalibrierschein"));
    protocolLayout->addWidget(m_printProtocol, 2, 0, 1, 2);
    protocolLayout->addWidget(m_certificate, 3, 0, 1, 2);
    protocolColumn->addWidget(protocol);
    m_identifierCount = new QLabel(forms);
    m_identifierCount->setObjectName(QStringLiteral("identifierCountLabel"));
    protocolColumn->addWidget(m_identifierCount);
    protocolColumn->addStretch();
    auto *form = new QGroupBox(QStringLiteral("Formular"), forms);
    auto *formLayout = new QGridLayout(form);
    formLayout->addWidget(refreshNote(form), 0, 0, 1, 3);
    auto *addresseeLabel = new QLabel(QStringLiteral("Defektliste Medeschein übergeben an"), form);
    m_addressee = new QLineEdit(QStringLiteral("Herr"), form);
    m_addressee->setAccessibleName(addresseeLabel->text());
    m_addressee->setObjectName(QStringLiteral("addresseeField"));
    m_addressee->setMaxLength(25);
    addresseeLabel->setBuddy(m_addressee);
    formLayout->addWidget(addresseeLabel, 1, 0, 1, 3);
    formLayout->addWidget(m_addressee, 2, 0, 1, 3);
    auto *resultLabel = new QLabel(QStringLiteral("Bitte auswählen"), form);
    m_resultFilter = new QComboBox(form);
    m_resultFilter->setAccessibleName(QStringLiteral("Bitte auswählen"));
    m_resultFilter->setObjectName(QStringLiteral("resultFilter"));
    m_resultFilter->addItems(TestModuleController::resultFilterEntries());
    // Index -1 leaves no entry chosen. activated, which bind() connects, fires only when the user
    // picks one.
    m_resultFilter->setCurrentIndex(-1);
    resultLabel->setBuddy(m_resultFilter);
    formLayout->addWidget(resultLabel, 3, 0);
    formLayout->addWidget(m_resultFilter, 3, 1, 1, 2);
    m_formPrint = namedButton(QStringLiteral("Drucken"), QStringLiteral("formPrintButton"), form);
    m_formPrint->setToolTip(QStringLiteral("Achtung vor dem Drucken die Liste im Feld  Filter Kennung Aktuallisieren"));
    m_defectList = namedButton(QStringLiteral("Defektliste"), QStringLiteral("defectListButton"), form);
    m_defectNotice = namedButton(QStringLiteral("Meldeschein"), QStringLiteral("defectNoticeButton"), form);
    formLayout->addWidget(m_formPrint, 4, 0);
    formLayout->addWidget(m_defectList, 4, 1);
    formLayout->addWidget(m_defectNotice, 4, 2);
    formLayout->setRowStretch(5, 1);
    formsLayout->addLayout(protocolColumn);
    formsLayout->addWidget(form);
    formsLayout->addStretch();
    auto *formsCaption = new QLabel(QStringLiteral("Prüfprotokoll & Formulare"), forms);
    formsCaption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    formsLayout->addWidget(formsCaption, 0, Qt::AlignTop | Qt::AlignRight);
    m_moduleTabs->addTab(forms, QStringLiteral("Prüfprotokoll und Formulare "));

    // Inner tab "Prüfmodul Tools   ": copies and the record import.
    auto *tools = new QWidget(m_moduleTabs);
    auto *toolsLayout = new QGridLayout(tools);
    auto *folderLabel = new QLabel(QStringLiteral("Ordner für Kopien"), tools);
    m_backupFolder = new QLineEdit(tools);
    m_backupFolder->setAccessibleName(folderLabel->text());
    m_backupFolder->setObjectName(QStringLiteral("backupFolder"));
    folderLabel->setBuddy(m_backupFolder);
    m_chooseCopyFolder = namedButton(QStringLiteral("..."), QStringLiteral("chooseCopyFolderButton"), tools);
    m_chooseCopyFolder->setAccessibleName(QStringLiteral("Ordner für Kopien wählen"));
    m_copyResult = new QLabel(tools);
    m_copyModule = namedButton(QStringLiteral("Prüfmodulkopie  start > "), QStringLiteral("copyModuleButton"), tools);
    m_importRecords =
        namedButton(QStringLiteral("Kalibrierdaten aus einem anderen Prüfmodul hinzufügen."), QStringLiteral("importRecordsButton"), tools);
    toolsLayout->addWidget(folderLabel, 0, 0);
    toolsLayout->addWidget(m_backupFolder, 0, 1);
    toolsLayout->addWidget(m_chooseCopyFolder, 0, 2);
    toolsLayout->addWidget(m_copyModule, 1, 0);
    toolsLayout->addWidget(m_copyResult, 1, 1, 1, 2);
    toolsLayout->addWidget(m_importRecords, 2, 0, 1, 2);
    m_updateRegister =
        namedButton(QStringLiteral("Messmitteldatenbank  mit Prüfmodul aktualisieren"), QStringLiteral("updateRegisterButton"), tools);
    m_updateRegister->setToolTip(QStringLiteral("Übernimmt das Prüfdatum und den Befund  aus einem externen Modul"));
    // The custom policy makes a right click emit customContextMenuRequested, which bind() answers
    // with the two-item import menu.
    m_updateRegister->setContextMenuPolicy(Qt::CustomContextMenu);
    toolsLayout->addWidget(m_updateRegister, 3, 0, 1, 2);
    auto *hints = new QLabel(QStringLiteral("Aktualisiert werden i. d. Kalidor\nPrüfdatum:  Datum\nZustand:     In Ordnung oder Defekt\n"
                                            "Verwenden Sie diese Funktion nur im Ausnahmefall"), tools);
    toolsLayout->addWidget(hints, 4, 0, 1, 2);
    m_takeOverHistory = namedButton(QStringLiteral("Historie übernehmen"), QStringLiteral("takeOverHistoryButton"), tools);
    m_takeOverHistory->setToolTip(QStringLiteral("Übernimmt jeden Kalibrierbericht eines Prüfmoduls in die Kalibrierhistorie "
                                                 "der Messmittel-Datenbank"));
    m_historyProgress = new QProgressBar(tools);
    m_historyProgress->setObjectName(QStringLiteral("historyProgress"));
    m_historyProgress->setAccessibleName(QStringLiteral("Fortschritt der Übernahme"));
    // Hidden until the first progress signal from bindHistoryTakeOver.
    m_historyProgress->setVisible(false);
    toolsLayout->addWidget(m_takeOverHistory, 5, 0, Qt::AlignTop);
    toolsLayout->addWidget(m_historyProgress, 5, 1, Qt::AlignTop);
    m_updateLog = new QPlainTextEdit(tools);
    m_updateLog->setReadOnly(true);
    m_updateLog->setAccessibleName(QStringLiteral("Übergabeprotokoll"));
    m_updateLog->setObjectName(QStringLiteral("updateLog"));
    m_updateLog->setToolTip(QStringLiteral("Alle Messmittel die nicht freigegeben wurden werden als Defekt  eingetragen."));
    m_updateLog->setPlainText(QStringLiteral("Übergabeprotokoll:"));
    // The log spans rows 0 to 5 in column 3, to the right of the tool buttons, and row 5 takes the
    // extra height.
    toolsLayout->addWidget(m_updateLog, 0, 3, 6, 1);
    toolsLayout->setRowStretch(5, 1);
    m_toolsHelp = new HelpTextButton(QString::fromUtf8(kToolsHelp), QStringLiteral(" O K "), QStringLiteral("toolsHelpButton"), tools);
    toolsLayout->addWidget(m_toolsHelp, 6, 3, Qt::AlignRight);
    m_toolsHelp->textLabel()->setFixedWidth(300);
    // As on the other tabs, the help text label stands as its own column to the right and spans
    // all seven rows.
    toolsLayout->addWidget(m_toolsHelp->textLabel(), 0, 4, 7, 1);
    m_moduleTabs->addTab(tools, QStringLiteral("Prüfmodul Tools   "));
    moduleLayout->addWidget(m_moduleTabs, 1);
    m_tabs->addTab(module, QStringLiteral(" - PRÜFMODUL - VERWALTUNG  -"));
    // The statistics page starts empty and without a layout. bindStatistics fills it through
    // setTabContent.
    m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("- Statistik -"));
    layout->addWidget(m_tabs, 1);

    // Below the tabs: the module's help topic and the window size.
    auto *bottom = new QHBoxLayout;
    m_wholeHelp = new HelpButton(QStringLiteral("HTML-Hilfe"), 1001, QStringLiteral("moduleHelpButton"), this);
    m_larger = namedButton(QStringLiteral("< Bild >"), QStringLiteral("largerButton"), this);
    m_larger->setToolTip(QStringLiteral("Schrift und Bedienelemente vergrößern"));
    m_smaller = namedButton(QStringLiteral(">Bild<"), QStringLiteral("smallerButton"), this);
    m_smaller->setToolTip(QStringLiteral("Schrift und Bedienelemente verkleinern"));
    m_maxFit = namedButton(QStringLiteral("<>Bild<>"), QStringLiteral("maxFitButton"), this);
    m_maxFit->setToolTip(QStringLiteral("Versucht den Bildschirm kpl. auszufüllen"));
    m_fitLabel = new QLabel(this);
    m_fitLabel->setObjectName(QStringLiteral("fitLabel"));
    bottom->addWidget(m_wholeHelp);
    bottom->addWidget(m_fitLabel, 1);
    bottom->addWidget(m_larger);
    bottom->addWidget(m_smaller);
    bottom->addWidget(m_maxFit);
    layout->addLayout(bottom);

    // This button is wired in the constructor because it only forwards to the page's own signal
    // and needs no controller.
    connect(m_newAddress, &QPushButton::clicked, this, &TestModulePage::toAddressesRequested);
}

void TestModulePage::bind(TestModuleController *controller)
{
    m_controller = controller;
    // The view is given the controller's address model. The selection-model connection must come
    // after setModel, because the view creates its selection model there.
    QSqlQueryModel *addresses = controller->clientAddresses();
    m_addresses->setModel(addresses);
    connect(m_addresses->selectionModel(), &QItemSelectionModel::currentRowChanged, controller,
            [controller](const QModelIndex &current) { controller->setClientAddressRow(current.isValid() ? current.row() : -1); });
    // No address is chosen until the user picks one: the first row is the register's
    // placeholder for "no address". Its number column means nothing to the user.
    connect(addresses, &QAbstractItemModel::modelReset, this, [this, addresses] {
        // The column is looked up by name after each reset, because a reset can change the record
        // layout. If no such column exists, indexOf returns -1 and nothing is hidden.
        const int idColumn = addresses->record().indexOf(QStringLiteral("Adressen_inc"));
        if (idColumn >= 0)
            m_addresses->setColumnHidden(idColumn, true);
    });
    m_records->setModel(controller->records());
    connect(m_loadModule, &QPushButton::clicked, controller, &TestModuleController::openModule);
    connect(m_openModule, &QPushButton::clicked, controller, &TestModuleController::openModule);
    connect(m_closeModule, &QPushButton::clicked, controller, &TestModuleController::closeModule);
    // The upper and lower "Prüfmodul anlegen" buttons both start the same createModule slot.
    for (QPushButton *create : {m_createModule, m_createModuleLower})
        connect(create, &QPushButton::clicked, controller, &TestModuleController::createModule);
    connect(m_changeAddress, &QPushButton::clicked, controller, &TestModuleController::changeAddress);
    connect(m_copyModule, &QPushButton::clicked, controller, &TestModuleController::copyModule);
    connect(m_chooseCopyFolder, &QPushButton::clicked, controller, &TestModuleController::chooseCopyFolder);
    // textChanged also fires when refresh() sets the folder, so refresh() compares the text first.
    connect(m_backupFolder, &QLineEdit::textChanged, controller, &TestModuleController::setCopyFolder);
    connect(m_importRecords, &QPushButton::clicked, controller, &TestModuleController::importRecords);
    connect(m_importReferences, &QPushButton::clicked, controller, &TestModuleController::importReferences);
    connect(m_order, &QPushButton::clicked, controller, &TestModuleController::toggleOrder);
    connect(m_takeReference, &QPushButton::clicked, this,
            [this] { m_controller->takeReference(m_references->currentIndex().row()); });
    connect(m_references, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { m_controller->takeReference(index.row()); });
    connect(m_avoidDoubleClick, &QCheckBox::toggled, controller, &TestModuleController::setAvoidDoubleClick);
    connect(m_writeProtect, &QCheckBox::toggled, controller, &TestModuleController::setWriteProtected);
    connect(m_deleteRecord, &QPushButton::clicked, this,
            [this] { m_controller->deleteRecord(m_records->currentIndex().row()); });
    connect(m_identifierFilter, &QComboBox::activated, this,
            [this] { m_controller->filterIdentifier(m_identifierFilter->currentText()); });
    // activated covers picking an entry from the list, and returnPressed covers a code typed into
    // the editable field. Both filter by the current text.
    connect(m_identifierFilter->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_controller->filterIdentifier(m_identifierFilter->currentText()); });
    connect(m_resultFilter, &QComboBox::activated, this,
            [this] { m_controller->filterResult(m_resultFilter->currentText()); });
    // The record navigator of the reference list.
    auto moveTo = [this](int row) {
        if (QAbstractItemModel *m = m_references->model(); m && m->rowCount() > 0)
            m_references->setCurrentIndex(m->index(qBound(0, row, m->rowCount() - 1), 0));
    };
    connect(m_navigator.first, &QPushButton::clicked, this, [moveTo] { moveTo(0); });
    connect(m_navigator.previous, &QPushButton::clicked, this, [this, moveTo] { moveTo(m_references->currentIndex().row() - 1); });
    connect(m_navigator.next, &QPushButton::clicked, this, [this, moveTo] { moveTo(m_references->currentIndex().row() + 1); });
    // INT_MAX is clamped to the last row, so the row count need not be known here.
    connect(m_navigator.last, &QPushButton::clicked, this, [moveTo] { moveTo(INT_MAX); });
    // Appends an empty row at the end, makes its column 1 current and opens an editor there. It
    // does nothing while the controller has no reference model.
    connect(m_navigator.insert, &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references()) {
            m->insertRow(m->rowCount());
            m_references->setCurrentIndex(m->index(m->rowCount() - 1, 1));
            m_references->edit(m_references->currentIndex());
        }
    });
    connect(m_navigator.remove, &QPushButton::clicked, this, [this] {
        // Removes only when a row is current, then select() reloads the table from the database.
        if (QSqlTableModel *m = m_controller->references(); m && m_references->currentIndex().isValid()) {
            m->removeRow(m_references->currentIndex().row());
            m->select();
        }
    });
    connect(m_navigator.edit, &QPushButton::clicked, this, [this] {
        if (m_references->currentIndex().isValid())
            m_references->edit(m_references->currentIndex());
    });
    // Save and discard pass to the QSqlTableModel's submit() and revert(). What they write or drop
    // depends on the model's edit strategy.
    connect(m_navigator.save, &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references())
            m->submit();
    });
    connect(m_navigator.discard, &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references())
            m->revert();
    });
    connect(controller, &TestModuleController::changed, this, &TestModulePage::refresh);
    // The controller's tab enum is passed as an int into showControllerTab, which casts it back.
    connect(controller, &TestModuleController::showTab, this, [this](TestModuleController::Tab tab) { showControllerTab(int(tab)); });
    // The bulk update's context menu holds the two imports.
    connect(m_updateRegister, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu lives on the stack: exec() blocks until an entry is chosen or the menu is
        // dismissed, and the menu is destroyed when the lambda returns.
        QMenu menu(this);
        menu.addAction(QStringLiteral("Import Messdaten"), m_controller, &TestModuleController::importRecords);
        menu.addAction(QStringLiteral("Import Referenz"), m_controller, &TestModuleController::importReferences);
        menu.exec(m_updateRegister->mapToGlobal(pos));
    });
    // The first refresh runs after every connection exists and m_controller is set.
    refresh();
}

void TestModulePage::bindReports(ModuleReportController *reports)
{
    // The upper "Prüfprotokoll drucken" and the form tab's "Drucken" both print the protocol.
    connect(m_printProtocol, &QPushButton::clicked, reports, &ModuleReportController::printProtocol);
    connect(m_formPrint, &QPushButton::clicked, reports, &ModuleReportController::printProtocol);
    connect(m_certificate, &QPushButton::clicked, reports, &ModuleReportController::printCertificate);
    connect(m_defectList, &QPushButton::clicked, reports, &ModuleReportController::printDefectList);
    connect(m_defectNotice, &QPushButton::clicked, reports, &ModuleReportController::printDefectNotice);
    connect(m_printReferences, &QPushButton::clicked, reports, &ModuleReportController::printReferences);
    connect(m_addressee, &QLineEdit::textChanged, reports, &ModuleReportController::setAddressee);
    // textChanged is already connected, so this call also passes the controller's value back to
    // setAddressee and replaces the "Herr" default.
    m_addressee->setText(reports->addressee());
}

void TestModulePage::showControllerTab(int which)
{
    // The int comes from the controller's Tab enum through the showTab signals of the module and
    // bench controllers.
    const auto tab = static_cast<TestModuleController::Tab>(which);
    {
        switch (tab) {
        case TestModuleController::Tab::Bench: showTab(TestModuleTab::Bench); break;
        case TestModuleController::Tab::References: showTab(TestModuleTab::References); break;
        // The setup, forms and tools cases also pick the inner tab by its index in the order the
        // constructor added them. ModuleManagement leaves the inner tab as it is.
        case TestModuleController::Tab::ModuleSetup: showTab(TestModuleTab::Module); m_moduleTabs->setCurrentIndex(0); break;
        case TestModuleController::Tab::ModuleForms: showTab(TestModuleTab::Module); m_moduleTabs->setCurrentIndex(1); break;
        case TestModuleController::Tab::ModuleTools: showTab(TestModuleTab::Module); m_moduleTabs->setCurrentIndex(2); break;
        case TestModuleController::Tab::ModuleManagement: showTab(TestModuleTab::Module); break;
        }
    }
}

// The filter runs from the constructor on, so the m_controller check keeps it inert until bind()
// has run.
bool TestModulePage::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the identifier filter lists the register's kind codes.
    if (watched == m_identifierFilter && event->type() == QEvent::FocusIn && m_controller)
        replaceItems(m_identifierFilter, m_controller->identifierFilterEntries());
    // The event is always passed on, so the combo box still gets its focus.
    return QWidget::eventFilter(watched, event);
}

void TestModulePage::refresh()
{
    // refresh() is connected in bind() and called there, so m_controller is set whenever it runs.
    const TestModuleController &c = *m_controller;
    m_state->setText(c.stateText());
    m_protocol->setText(c.protocolName());
    m_database->setText(c.databaseName());
    m_referencePath->setText(c.referencePath());
    m_copyResult->setText(c.copyResult());
    m_updated->setText(c.updatedText());
    m_identifierCount->setText(c.identifierCountText());
    // Writing the same folder back would fire textChanged into setCopyFolder again, so it is
    // written only when it differs.
    if (m_backupFolder->text() != c.copyFolder())
        m_backupFolder->setText(c.copyFolder());
    // Write protection both disables deleting and removes the grid's double-click and edit-key
    // editing.
    m_deleteRecord->setEnabled(!c.writeProtected());
    m_records->setEditTriggers(c.writeProtected() ? QAbstractItemView::NoEditTriggers
                                                  : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The IDKB column is hidden again on each refresh, in case the records model has been reloaded
    // since the last one.
    const int idColumn = m_controller->records()->record().indexOf(QStringLiteral("IDKB"));
    if (idColumn >= 0)
        m_records->setColumnHidden(idColumn, true);
    QSqlTableModel *refs = m_controller->references();
    // The reference model is set only when the controller hands out a different one, so an
    // unchanged model keeps the current row that the navigator works from.
    if (m_references->model() != refs)
        m_references->setModel(refs);
    m_order->setText(c.orderCaption());
    QString phone;
    const auto address = c.moduleAddress(&phone);
    // The order of the values matches the order of the six client fields built in the constructor.
    // Without an address, six empty strings clear the fields.
    const QStringList values = address ? QStringList{address->salutation, address->firstName, address->name, address->town,
                                                     address->street, phone}
                                       : QStringList(6, QString());
    for (int i = 0; i < m_clientFields.size(); ++i)
        m_clientFields[i]->setText(values.value(i));
}

void TestModulePage::showTab(TestModuleTab tab)
{
    // The enum value is used directly as the outer tab's index, so it must follow the order in
    // which the constructor adds the tabs.
    m_tabs->setCurrentIndex(static_cast<int>(tab));
}

void TestModulePage::setTabContent(TestModuleTab tab, QWidget *content)
{
    // The tab must name an existing page. A page without a layout, such as the empty statistics
    // page, gets a vertical one with 4-pixel margins, and the content is appended below anything
    // already there.
    QWidget *holder = m_tabs->widget(static_cast<int>(tab));
    if (!holder->layout()) {
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    // Reparenting here lets callers create the content without a parent.
    content->setParent(holder);
    holder->layout()->addWidget(content);
}

void TestModulePage::bindSettings(Settings &settings)
{
    // Showing the settings must not write the half-filled list back.
    auto busy = std::make_shared<bool>(false);
    auto show = [this, &settings, busy] {
        if (*busy)
            return;
        *busy = true;
        const QStringList names = SettingsStore::tidyInspectors(settings.inspectors());
        // The list is rebuilt only when the tidied names differ, so an unchanged list keeps the
        // field as it is.
        if (itemsOf(m_inspectorName) != names) {
            m_inspectorName->clear();
            m_inspectorName->addItems(names);
            // Index -1 leaves no list entry chosen. The remembered inspector is then placed into
            // the edit field by setEditText.
            m_inspectorName->setCurrentIndex(-1);
        }
        if (m_inspectorName->currentText() != settings.inspectorField())
            m_inspectorName->setEditText(settings.inspectorField());
        *busy = false;
    };
    show();
    // The connection's context is the combo box, so it ends when the combo box is destroyed.
    connect(&settings, &Settings::changed, m_inspectorName, show);
    connect(m_inspectorName, &QComboBox::currentTextChanged, &settings, [&settings, busy](const QString &text) {
        if (!*busy)
            settings.setInspectorField(text);
    });
}

void TestModulePage::bindBench(BenchController *bench, QAbstractItemModel *selection, QuickSelection *quick,
                               TestModuleController *modules)
{
    // The bench is wide: on small screens it scrolls instead of growing the window.
    auto *scroll = new QScrollArea(m_benchArea);
    // A resizable widget lets the panel grow to the viewport's size, and the scroll bars appear
    // only when the viewport is smaller than the panel.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel is created without a parent. setWidget makes the scroll area its owner.
    m_benchPanel = new BenchPanel;
    scroll->setWidget(m_benchPanel);
    m_benchArea->layout()->addWidget(scroll);
    m_benchPanel->bind(bench, selection);
    m_benchPanel->bindQuickSelection(quick);
    m_benchPanel->bindModule(modules);
    // The bench can also ask the page to switch tabs, through the same mapping as the module
    // controller.
    connect(bench, &BenchController::showTab, this, [this](TestModuleController::Tab tab) { showControllerTab(int(tab)); });
    // The test date and the inspector live on the bench tab of the page.
    connect(m_testDate, &QDateEdit::dateChanged, bench, &BenchController::setTestDate);
    m_testDate->setDate(QDate::currentDate());
    // setDate emits dateChanged only when the date really changes, so the bench is also given
    // today's date directly.
    bench->setTestDate(m_testDate->date());
    // Choosing or typing a name colours the field; the remembered name is the bench's too.
    connect(m_inspectorName, &QComboBox::textActivated, bench, &BenchController::setInspector);
    // textActivated covers a name picked from the list, and textEdited covers typing. Both pass
    // the name to the bench.
    connect(m_inspectorName->lineEdit(), &QLineEdit::textEdited, bench, &BenchController::setInspector);
    connect(bench, &BenchController::changed, this, [this, bench] {
        const QColor colour = bench->inspector().color;
        // An invalid colour leaves the field's current style as it is.
        if (colour.isValid())
            m_inspectorName->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    });
}

void TestModulePage::bindRegisterUpdate(RegisterUpdateController *update)
{
    connect(m_updateRegister, &QPushButton::clicked, update, &RegisterUpdateController::updateRegisterFromModule);
    // The whole log is replaced on each change, one entry per line, which also drops the initial
    // "Übergabeprotokoll:" text.
    connect(update, &RegisterUpdateController::changed, this,
            [this, update] { m_updateLog->setPlainText(update->updateLog().join(QLatin1Char('\n'))); });
}

void TestModulePage::bindHistoryTakeOver(HistoryTakeOverController *takeOver)
{
    connect(m_takeOverHistory, &QPushButton::clicked, takeOver, &HistoryTakeOverController::takeOver);
    connect(takeOver, &HistoryTakeOverController::progress, this, [this](int done, int total) {
        m_historyProgress->setVisible(true);
        // The range is set on each signal, so a total that changes during the run is still shown
        // correctly.
        m_historyProgress->setRange(0, total);
        m_historyProgress->setValue(done);
        // Lets the progress bar repaint while the take-over runs, without handling clicks or key
        // presses in the meantime.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The bar is hidden again when the take-over signals that it has finished.
    connect(takeOver, &HistoryTakeOverController::finished, this, [this] { m_historyProgress->setVisible(false); });
}

void TestModulePage::bindStatistics(StatisticsController *statistics, ModuleStatistics *moduleStatistics, PrintController *printing)
{
    // The tab is created without a parent, and setTabContent places it on the empty statistics
    // page and reparents it there.
    m_statisticsTab = new StatisticsTab;
    setTabContent(TestModuleTab::Statistics, m_statisticsTab);
    m_statisticsTab->bind(statistics);
    m_statisticsTab->bindModule(moduleStatistics);
    // The statistics tab leaves its print button unconnected, so it is wired here to print the
    // memo.
    connect(m_statisticsTab->printButton(), &QPushButton::clicked, printing, &PrintController::printMemo);
}
