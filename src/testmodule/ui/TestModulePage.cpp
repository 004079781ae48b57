#include "testmodule/ui/TestModulePage.h"

#include "common/ui/ListItems.h"
#include "testmodule/TestModuleController.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QTableView *grid(const QString &name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(20);
    return view;
}

} // namespace

TestModulePage::TestModulePage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(QStringLiteral("Prüfmodulverwaltung"));

    // The bench tab (the bench itself fills benchArea()).
    auto *bench = new QWidget(m_tabs);
    auto *benchLayout = new QVBoxLayout(bench);
    auto *benchTop = new QHBoxLayout;
    auto *load = new QPushButton(QStringLiteral("Prüfmodul laden"), bench);
    m_protocol = new QLabel(QStringLiteral("Modul geschlossen"), bench);
    m_protocol->setAccessibleName(QStringLiteral("Protokollname"));
    m_protocol->setStyleSheet(QStringLiteral("color: white; background-color: #008080; padding: 2px;"));
    benchTop->addWidget(load);
    benchTop->addWidget(m_protocol, 1);
    benchLayout->addLayout(benchTop);
    auto *benchForm = new QFormLayout;
    m_testDate = new QDateEdit(bench);
    m_testDate->setCalendarPopup(true);
    m_testDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_testDate->setAccessibleName(QStringLiteral("Prüfdatum"));
    m_testDate->setToolTip(QStringLiteral("Prüfdatum"));
    m_inspectorName = new QComboBox(bench);
    m_inspectorName->setEditable(true);
    m_inspectorName->setAccessibleName(QStringLiteral("Prüfer Name"));
    benchForm->addRow(QStringLiteral("Prüfdatum"), m_testDate);
    benchForm->addRow(QStringLiteral("Prüfer Name"), m_inspectorName);
    benchLayout->addLayout(benchForm);
    m_benchArea = new QWidget(bench);
    new QVBoxLayout(m_benchArea);
    m_benchArea->layout()->setContentsMargins(0, 0, 0, 0);
    benchLayout->addWidget(m_benchArea, 1);
    m_tabs->addTab(bench, QStringLiteral("-     MESSMITTEL -  PRÜFMODUL        - "));

    // The reference tab.
    auto *refs = new QWidget(m_tabs);
    auto *refsLayout = new QVBoxLayout(refs);
    m_referencePath = new QLabel(refs);
    refsLayout->addWidget(m_referencePath);
    m_references = grid(QStringLiteral("Referenzliste"), refs);
    m_references->setToolTip(QStringLiteral("Auswählen mit Doppelclick zurück zum Prüfmodul"));
    refsLayout->addWidget(m_references, 1);
    auto *navigator = new QHBoxLayout;
    const QStringList navigation{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|"),
                                 QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("Bearbeiten"),
                                 QStringLiteral("Speichern"), QStringLiteral("Verwerfen")};
    const QStringList navigationNames{QStringLiteral("Erster Satz"), QStringLiteral("Voriger Satz"), QStringLiteral("Nächster Satz"),
                                      QStringLiteral("Letzter Satz"), QStringLiteral("Satz einfügen"), QStringLiteral("Satz löschen"),
                                      QStringLiteral("Bearbeiten"), QStringLiteral("Speichern"), QStringLiteral("Verwerfen")};
    for (int i = 0; i < navigation.size(); ++i) {
        auto *b = new QPushButton(navigation[i], refs);
        b->setAccessibleName(navigationNames[i]);
        b->setObjectName(QStringLiteral("nav%1").arg(i));
        navigator->addWidget(b);
    }
    navigator->addStretch();
    refsLayout->addLayout(navigator);
    auto *refButtons = new QHBoxLayout;
    m_avoidDoubleClick = new QCheckBox(QStringLiteral("Doppelklick vermeiden."), refs);
    refButtons->addWidget(m_avoidDoubleClick);
    for (const char *caption : {"ID übernehmen Prüfmodul", "Referenzliste aus einem Prüfmodul kopieren.", "Satz Nr Ordnen"})
        refButtons->addWidget(new QPushButton(QString::fromUtf8(caption), refs));
    refButtons->addStretch();
    refsLayout->addLayout(refButtons);
    m_tabs->addTab(refs, QStringLiteral("-  REFERENZ - VERWALTUNG -"));

    // The module management tab: commands and the record list, then the inner tabs.
    auto *module = new QWidget(m_tabs);
    auto *moduleLayout = new QVBoxLayout(module);
    auto *commands = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("      Prüfmodul öffnen"), module);
    auto *close = new QPushButton(QStringLiteral("     Modul schließen"), module);
    m_state = new QLabel(QStringLiteral("Modul geschlossen"), module);
    m_database = new QLabel(module);
    m_database->setAccessibleName(QStringLiteral("Datenbankname"));
    m_updated = new QLabel(module);
    m_writeProtect = new QCheckBox(QStringLiteral("Schreibschutz"), module);
    m_writeProtect->setChecked(true);
    auto *deleteRecord = new QPushButton(QStringLiteral("Datensatz löschen"), module);
    deleteRecord->setEnabled(false);
    commands->addWidget(open);
    commands->addWidget(close);
    commands->addWidget(m_state);
    commands->addWidget(m_database, 1);
    commands->addWidget(m_updated);
    commands->addWidget(m_writeProtect);
    commands->addWidget(deleteRecord);
    moduleLayout->addLayout(commands);
    m_records = grid(QStringLiteral("Kalibrierliste"), module);
    m_records->setEditTriggers(QAbstractItemView::NoEditTriggers);
    moduleLayout->addWidget(m_records, 1);

    m_moduleTabs = new QTabWidget(module);
    // Inner tab "Prüfmodul einrichten ": the client address.
    auto *setup = new QWidget(m_moduleTabs);
    auto *setupLayout = new QHBoxLayout(setup);
    auto *setupLeft = new QVBoxLayout;
    auto *note = new QLabel(QStringLiteral("Wählen Sie vorher die Adresse des Auftraggebers."), setup);
    note->setStyleSheet(QStringLiteral("color: red;"));
    setupLeft->addWidget(note);
    m_addresses = grid(QStringLiteral("Adressen"), setup);
    m_addresses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setupLeft->addWidget(m_addresses, 1);
    setupLayout->addLayout(setupLeft, 2);
    auto *setupRight = new QVBoxLayout;
    for (const char *caption : {"Prüfmodul anlegen", "    Prüfmodul anlegen", "Neue Adresse anlegen", "Adresse ändern"})
        setupRight->addWidget(new QPushButton(QString::fromUtf8(caption), setup));
    m_client = new QGroupBox(QStringLiteral("Auftraggeber"), setup);
    auto *clientForm = new QFormLayout(m_client);
    for (const char *field : {"Anrede", "Vorname", "Nachname", "Ort", "Strasse", "Telefon"}) {
        auto *edit = new QLineEdit(m_client);
        edit->setReadOnly(true);
        edit->setAccessibleName(QString::fromUtf8(field));
        clientForm->addRow(QString::fromUtf8(field), edit);
        m_clientFields << edit;
    }
    setupRight->addWidget(m_client);
    setupRight->addStretch();
    setupLayout->addLayout(setupRight, 1);
    m_moduleTabs->addTab(setup, QStringLiteral("Prüfmodul einrichten "));

    // Inner tab "Prüfprotokoll und Formulare ": the filters.
    auto *forms = new QWidget(m_moduleTabs);
    auto *formsLayout = new QHBoxLayout(forms);
    auto *protocol = new QGroupBox(QStringLiteral("Protokoll"), forms);
    auto *protocolLayout = new QFormLayout(protocol);
    m_identifierFilter = new QComboBox(protocol);
    m_identifierFilter->setEditable(true);
    m_identifierFilter->setAccessibleName(QStringLiteral("Filter Kennung"));
    m_identifierFilter->addItems({QStringLiteral("DS"), QStringLiteral("DM"), QStringLiteral("DZ"), QStringLiteral("TM"),
                                  QStringLiteral("MS"), QStringLiteral("MK"), QString()});
    m_identifierFilter->installEventFilter(this);
    m_identifierCount = new QLabel(protocol);
    protocolLayout->addRow(QStringLiteral("Filter Kennung"), m_identifierFilter);
    protocolLayout->addRow(m_identifierCount);
    auto *form = new QGroupBox(QStringLiteral("Formular"), forms);
    auto *formLayout = new QFormLayout(form);
    m_resultFilter = new QComboBox(form);
    m_resultFilter->setAccessibleName(QStringLiteral("Bitte auswählen"));
    m_resultFilter->addItems(TestModuleController::resultFilterEntries());
    m_resultFilter->setCurrentIndex(-1);
    formLayout->addRow(QStringLiteral("Bitte auswählen"), m_resultFilter);
    formsLayout->addWidget(protocol);
    formsLayout->addWidget(form);
    formsLayout->addStretch();
    m_moduleTabs->addTab(forms, QStringLiteral("Prüfprotokoll und Formulare "));

    // Inner tab "Prüfmodul Tools   ": copies and the record import.
    auto *tools = new QWidget(m_moduleTabs);
    auto *toolsLayout = new QGridLayout(tools);
    auto *folderLabel = new QLabel(QStringLiteral("Ordner für Kopien"), tools);
    m_backupFolder = new QLineEdit(tools);
    m_backupFolder->setAccessibleName(folderLabel->text());
    folderLabel->setBuddy(m_backupFolder);
    auto *folderButton = new QPushButton(QStringLiteral("..."), tools);
    folderButton->setAccessibleName(QStringLiteral("Ordner für Kopien wählen"));
    m_copyResult = new QLabel(tools);
    toolsLayout->addWidget(folderLabel, 0, 0);
    toolsLayout->addWidget(m_backupFolder, 0, 1);
    toolsLayout->addWidget(folderButton, 0, 2);
    toolsLayout->addWidget(new QPushButton(QStringLiteral("Prüfmodulkopie  start > "), tools), 1, 0);
    toolsLayout->addWidget(m_copyResult, 1, 1, 1, 2);
    toolsLayout->addWidget(new QPushButton(QStringLiteral("Kalibrierdaten aus einem anderen Prüfmodul hinzufügen."), tools), 2, 0, 1, 2);
    auto *update = new QPushButton(QStringLiteral("Messmitteldatenbank  mit Prüfmodul aktualisieren"), tools);
    update->setToolTip(QStringLiteral("Übernimmt das Prüfdatum und den Befund  aus einem externen Modul"));
    update->setContextMenuPolicy(Qt::CustomContextMenu);
    toolsLayout->addWidget(update, 3, 0, 1, 2);
    auto *hints = new QLabel(QStringLiteral("Aktualisiert werden i. d. Kalidor\nPrüfdatum:  Datum\nZustand:     In Ordnung oder Defekt\n"
                                            "Verwenden Sie diese Funktion nur im Ausnahmefall"), tools);
    toolsLayout->addWidget(hints, 4, 0, 1, 2);
    m_updateLog = new QPlainTextEdit(tools);
    m_updateLog->setReadOnly(true);
    m_updateLog->setAccessibleName(QStringLiteral("Übergabeprotokoll"));
    m_updateLog->setToolTip(QStringLiteral("Alle Messmittel die nicht freigegeben wurden werden als Defekt  eingetragen."));
    m_updateLog->setPlainText(QStringLiteral("Übergabeprotokoll:"));
    toolsLayout->addWidget(m_updateLog, 0, 3, 6, 1);
    toolsLayout->setRowStretch(5, 1);
    m_moduleTabs->addTab(tools, QStringLiteral("Prüfmodul Tools   "));
    moduleLayout->addWidget(m_moduleTabs, 1);
    m_tabs->addTab(module, QStringLiteral(" - PRÜFMODUL - VERWALTUNG  -"));
    m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("- Statistik -"));
    layout->addWidget(m_tabs, 1);

    connect(button(QStringLiteral("Neue Adresse anlegen")), &QPushButton::clicked, this, &TestModulePage::toAddressesRequested);
}

QPushButton *TestModulePage::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

int TestModulePage::selectedAddressRow() const
{
    const QModelIndex current = m_addresses->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TestModulePage::bind(TestModuleController *controller, QSqlQueryModel *addresses)
{
    m_controller = controller;
    m_addresses->setModel(addresses);
    // As in every list, the first address is the selected one until the user picks another.
    connect(addresses, &QAbstractItemModel::modelReset, this, [this, addresses] {
        if (addresses->rowCount() > 0 && !m_addresses->currentIndex().isValid())
            m_addresses->setCurrentIndex(addresses->index(0, 0));
    });
    m_records->setModel(controller->records());
    connect(button(QStringLiteral("Prüfmodul laden")), &QPushButton::clicked, controller, &TestModuleController::openModule);
    connect(button(QStringLiteral("      Prüfmodul öffnen")), &QPushButton::clicked, controller, &TestModuleController::openModule);
    connect(button(QStringLiteral("     Modul schließen")), &QPushButton::clicked, controller, &TestModuleController::closeModule);
    for (const char *caption : {"Prüfmodul anlegen", "    Prüfmodul anlegen"})
        connect(button(QString::fromUtf8(caption)), &QPushButton::clicked, controller, &TestModuleController::createModule);
    connect(button(QStringLiteral("Adresse ändern")), &QPushButton::clicked, controller, &TestModuleController::changeAddress);
    connect(button(QStringLiteral("Prüfmodulkopie  start > ")), &QPushButton::clicked, controller, &TestModuleController::copyModule);
    connect(button(QStringLiteral("...")), &QPushButton::clicked, controller, &TestModuleController::chooseCopyFolder);
    connect(m_backupFolder, &QLineEdit::textChanged, controller, &TestModuleController::setCopyFolder);
    connect(button(QStringLiteral("Kalibrierdaten aus einem anderen Prüfmodul hinzufügen.")), &QPushButton::clicked, controller,
            &TestModuleController::importRecords);
    connect(button(QStringLiteral("Referenzliste aus einem Prüfmodul kopieren.")), &QPushButton::clicked, controller,
            &TestModuleController::importReferences);
    connect(button(QStringLiteral("Satz Nr Ordnen")), &QPushButton::clicked, controller, &TestModuleController::toggleOrder);
    connect(button(QStringLiteral("ID übernehmen Prüfmodul")), &QPushButton::clicked, this,
            [this] { m_controller->takeReference(m_references->currentIndex().row()); });
    connect(m_references, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { m_controller->takeReference(index.row()); });
    connect(m_avoidDoubleClick, &QCheckBox::toggled, controller, &TestModuleController::setAvoidDoubleClick);
    connect(m_writeProtect, &QCheckBox::toggled, controller, &TestModuleController::setWriteProtected);
    connect(button(QStringLiteral("Datensatz löschen")), &QPushButton::clicked, this,
            [this] { m_controller->deleteRecord(m_records->currentIndex().row()); });
    connect(m_identifierFilter, &QComboBox::activated, this,
            [this] { m_controller->filterIdentifier(m_identifierFilter->currentText()); });
    connect(m_identifierFilter->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_controller->filterIdentifier(m_identifierFilter->currentText()); });
    connect(m_resultFilter, &QComboBox::activated, this,
            [this] { m_controller->filterResult(m_resultFilter->currentText()); });
    // The record navigator of the reference list.
    auto nav = [this](int i) { return findChild<QPushButton *>(QStringLiteral("nav%1").arg(i)); };
    auto moveTo = [this](int row) {
        if (QAbstractItemModel *m = m_references->model(); m && m->rowCount() > 0)
            m_references->setCurrentIndex(m->index(qBound(0, row, m->rowCount() - 1), 0));
    };
    connect(nav(0), &QPushButton::clicked, this, [moveTo] { moveTo(0); });
    connect(nav(1), &QPushButton::clicked, this, [this, moveTo] { moveTo(m_references->currentIndex().row() - 1); });
    connect(nav(2), &QPushButton::clicked, this, [this, moveTo] { moveTo(m_references->currentIndex().row() + 1); });
    connect(nav(3), &QPushButton::clicked, this, [moveTo] { moveTo(INT_MAX); });
    connect(nav(4), &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references()) {
            m->insertRow(m->rowCount());
            m_references->setCurrentIndex(m->index(m->rowCount() - 1, 1));
            m_references->edit(m_references->currentIndex());
        }
    });
    connect(nav(5), &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references(); m && m_references->currentIndex().isValid()) {
            m->removeRow(m_references->currentIndex().row());
            m->select();
        }
    });
    connect(nav(6), &QPushButton::clicked, this, [this] {
        if (m_references->currentIndex().isValid())
            m_references->edit(m_references->currentIndex());
    });
    connect(nav(7), &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references())
            m->submit();
    });
    connect(nav(8), &QPushButton::clicked, this, [this] {
        if (QSqlTableModel *m = m_controller->references())
            m->revert();
    });
    connect(controller, &TestModuleController::changed, this, &TestModulePage::refresh);
    connect(controller, &TestModuleController::showTab, this, [this](TestModuleController::Tab tab) { showControllerTab(int(tab)); });
    // The bulk update's context menu holds the two imports.
    QPushButton *update = button(QStringLiteral("Messmitteldatenbank  mit Prüfmodul aktualisieren"));
    connect(update, &QWidget::customContextMenuRequested, this, [this, update](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Import Messdaten"), m_controller, &TestModuleController::importRecords);
        menu.addAction(QStringLiteral("Import Referenz"), m_controller, &TestModuleController::importReferences);
        menu.exec(update->mapToGlobal(pos));
    });
    refresh();
}

void TestModulePage::showControllerTab(int which)
{
    const auto tab = static_cast<TestModuleController::Tab>(which);
    {
        switch (tab) {
        case TestModuleController::Tab::Bench: showTab(TestModuleTab::Bench); break;
        case TestModuleController::Tab::References: showTab(TestModuleTab::References); break;
        case TestModuleController::Tab::ModuleSetup: showTab(TestModuleTab::Module); m_moduleTabs->setCurrentIndex(0); break;
        case TestModuleController::Tab::ModuleForms: showTab(TestModuleTab::Module); m_moduleTabs->setCurrentIndex(1); break;
        case TestModuleController::Tab::ModuleTools: showTab(TestModuleTab::Module); m_moduleTabs->setCurrentIndex(2); break;
        case TestModuleController::Tab::ModuleManagement: showTab(TestModuleTab::Module); break;
        }
    }
}

bool TestModulePage::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the identifier filter lists the register's kind codes.
    if (watched == m_identifierFilter && event->type() == QEvent::FocusIn && m_controller)
        replaceItems(m_identifierFilter, m_controller->identifierFilterEntries());
    return QWidget::eventFilter(watched, event);
}

void TestModulePage::refresh()
{
    const TestModuleController &c = *m_controller;
    m_state->setText(c.stateText());
    m_protocol->setText(c.protocolName());
    m_database->setText(c.databaseName());
    m_referencePath->setText(c.referencePath());
    m_copyResult->setText(c.copyResult());
    m_updated->setText(c.updatedText());
    m_identifierCount->setText(c.identifierCountText());
    if (m_backupFolder->text() != c.copyFolder())
        m_backupFolder->setText(c.copyFolder());
    button(QStringLiteral("Datensatz löschen"))->setEnabled(!c.writeProtected());
    m_records->setEditTriggers(c.writeProtected() ? QAbstractItemView::NoEditTriggers
                                                  : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    const int idColumn = m_controller->records()->record().indexOf(QStringLiteral("IDKB"));
    if (idColumn >= 0)
        m_records->setColumnHidden(idColumn, true);
    QSqlTableModel *refs = m_controller->references();
    if (m_references->model() != refs)
        m_references->setModel(refs);
    button(QStringLiteral("Satz Nr Ordnen")) ? button(QStringLiteral("Satz Nr Ordnen"))->setText(c.orderCaption())
                                             : button(QStringLiteral("Unsortiert"))->setText(c.orderCaption());
    QString phone;
    const auto address = c.moduleAddress(&phone);
    const QStringList values = address ? QStringList{address->salutation, address->firstName, address->name, address->town,
                                                     address->street, phone}
                                       : QStringList(6, QString());
    for (int i = 0; i < m_clientFields.size(); ++i)
        m_clientFields[i]->setText(values.value(i));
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
