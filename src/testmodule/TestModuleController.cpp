/*
 * Drives the test-module page: opening, closing, copying and creating module files, changing the
 * client address, filtering the record list, and reading and importing references and records. The
 * models bound to the module, m_records and m_references, are bound in bindDataSets after a
 * successful open and released on the module's aboutToClose. The client address list is read and
 * released through the callbacks given to m_data.follow. Prompter shows every dialog and message,
 * m_fileGate, when set, may swap a chosen file for a usable path, and most actions end with
 * changed() so the page rereads its texts.
 */
#include "testmodule/TestModuleController.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "db/QueryModels.h"
#include "register/MasterLists.h"
#include "register/NewRegister.h"
#include "register/RegisterData.h"
#include "testmodule/ModuleStore.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleSchema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

// The dialog filter is given as label|pattern pairs and is shared by openModule and chooseSource.
const QString kFilter = QStringLiteral("Prüfmodul|*.kbb|Alles|*");
const QString kNotFound = QStringLiteral("Kann die Datenbank nicht finden.\n\nBitte wählen Sie eine Datenbank.");
const QString kCannotOpen = QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n");
const QString kFormatError = QStringLiteral("Fehler  Datenbank   \n\n---   Formatfehler---");
const QString kClosed = QStringLiteral("Modul geschlossen");
// createModule and changeAddress show this when no usable client address is selected.
const QString kChooseClient = QStringLiteral("Bitte wählen Sie zuerst in der Adressliste die Adresse des Auftraggebers.");

} // namespace

TestModuleController::TestModuleController(TestModule &module, RegisterData &data, Prompter &prompter, QObject *parent)
    : QObject(parent), m_module(module), m_data(data), m_prompter(prompter),
      m_password([] { return SettingsStore::databasePassword(); }), m_filterText([] { return QString(); })
{
    m_clientAddress = [this]() -> std::optional<TestModuleFile::Address> {
        // A row of -1, which is what the release callback sets, or a row past the end of the list
        // gives no address.
        if (m_clientAddressRow < 0 || m_clientAddressRow >= m_clientAddresses.rowCount())
            return std::nullopt;
        const QSqlRecord r = m_clientAddresses.record(m_clientAddressRow);
        // Address 0 is the register's placeholder for "no address", never a client.
        if (r.value(QStringLiteral("Adressen_inc")).toInt() == 0)
            return std::nullopt;
        return TestModuleFile::Address{r.value(QStringLiteral("Anrede")).toString(), r.value(QStringLiteral("Vorname")).toString(),
                                       r.value(QStringLiteral("Name")).toString(), r.value(QStringLiteral("Ort")).toString(),
                                       r.value(QStringLiteral("Strasse")).toString()};
    };
    // The first callback reads the address master list into m_clientAddresses. The second releases
    // it and resets the chosen row, so an old row index never points into a newly read list.
    m_data.follow(
        this, [this] { MasterLists(m_data.db()).read(MasterLists::Table::Addresses, m_clientAddresses, "Auftraggeberliste lesen"); },
        [this] {
            releaseQuery(m_clientAddresses);
            m_clientAddressRow = -1;
        });
    // The models drop their queries before the module's connection goes away.
    connect(&m_module, &TestModule::aboutToClose, this, &TestModuleController::releaseDataSets);
    connect(&m_records, &ModuleRecordsModel::storeFailed, this,
            [this](const QString &message) { m_prompter.message(Prompter::Kind::Error, message); });
}

void TestModuleController::setCopyFolder(const QString &folder)
{
    m_copyFolder = folder;
    emit changed();
}

bool TestModuleController::isOpen() const
{
    return m_module.isOpen();
}

QString TestModuleController::stateText() const
{
    return m_module.isOpen() ? QStringLiteral("Modul geöffnet") : kClosed;
}

QString TestModuleController::protocolName() const
{
    return m_module.isOpen() ? m_module.path() : kClosed;
}

std::optional<TestModuleFile::Address> TestModuleController::moduleAddress(QString *telephone) const
{
    if (!m_module.isOpen())
        return std::nullopt;
    return ModuleStore::address(m_module.db(), telephone);
}

void TestModuleController::releaseDataSets()
{
    // m_references is reset to null, and readReferences, takeReference and importReferences check
    // for that.
    m_records.release();
    if (m_references) {
        releaseQuery(*m_references);
        m_references.reset();
    }
}

void TestModuleController::bindDataSets()
{
    m_records.showAll(m_module.db());
    m_references = ModuleStore::referenceModel(m_module.db());
    // Right after binding, the references are read in sorted order.
    readReferences(true);
}

bool TestModuleController::readReferences(bool sorted)
{
    if (!m_references)
        return false;
    // m_listSorted remembers the order, so importReferences can reread the list the same way.
    m_listSorted = sorted;
    return ModuleStore::readReferences(*m_references, sorted);
}

bool TestModuleController::openModule()
{
    // The dialog starts with the current module.
    const auto chosen = m_prompter.openFile(QStringLiteral("Prüfmodul öffnen"), kFilter, m_currentPath);
    // A cancelled dialog leaves everything as it was, including the open module.
    if (!chosen)
        return false;
    // The chosen name shows at once; a file that is not there ends here.
    m_databaseName = QDir::toNativeSeparators(*chosen);
    emit changed();
    // A file that failed is named no longer: the label names the open module, or nothing.
    const auto failed = [this](Prompter::Kind kind, const QString &text) {
        // The lambda always returns false. With an empty text it only resets the label and shows
        // no message.
        m_databaseName = m_module.isOpen() ? QDir::toNativeSeparators(m_module.path()) : QString();
        emit changed();
        if (!text.isEmpty())
            m_prompter.message(kind, text);
        return false;
    };
    // A missing file ends here, before the open module is closed, so that module stays open.
    if (!QFileInfo(*chosen).isFile())
        return failed(Prompter::Kind::Error, kNotFound);
    // A module of an older format is opened as its copy in the current one.
    QString path = *chosen;
    // The gate may return another path, and that path is what gets opened and shown. When it
    // returns nothing, the attempt ends without a message from here.
    if (m_fileGate) {
        const std::optional<QString> usable = m_fileGate(path, password());
        if (!usable)
            return failed(Prompter::Kind::Error, QString());
        path = *usable;
    }
    // Opening a module closes the one open.
    closeModule();
    QString error;
    switch (m_module.open(path, password(), &error)) {
    case TestModule::Open::Opened:
        break;
    case TestModule::Open::Missing:
        return failed(Prompter::Kind::Error, kNotFound);
    case TestModule::Open::CannotOpen:
        return failed(Prompter::Kind::Information, kCannotOpen + error);
    case TestModule::Open::FormatError:
        return failed(Prompter::Kind::Error, kFormatError);
    }
    // The data sets are bound only after a successful open.
    bindDataSets();
    // What the page shows of the open module.
    m_databaseName = QDir::toNativeSeparators(path);
    m_referencePath = m_databaseName;
    m_recordCount = m_module.recordCount();
    // m_currentPath is set only on success, so the next file dialog starts at this module.
    m_currentPath = path;
    m_summaryDatabase = QStringLiteral("Datenbankmodul:   ") + QFileInfo(path).fileName();
    emit changed();
    return true;
}

void TestModuleController::closeModule()
{
    m_module.close();
    emit changed();
}

void TestModuleController::chooseCopyFolder()
{
    const auto folder = m_prompter.chooseFolder(QStringLiteral("Ordner für die Prüfmodulkopie"), m_copyFolder);
    if (!folder)
        return;
    m_copyFolder = QDir::toNativeSeparators(*folder);
    emit changed();
}

void TestModuleController::copyModule()
{
    // Only the open module is copied, never a file that merely was chosen.
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte laden Sie das Prüfmodul."));
        // Any open failure or a cancelled dialog ends the copy here.
        openModule();
        if (!m_module.isOpen())
            return;
    }
    // The path is taken before closing, because path() is empty once the module is closed.
    const QString source = m_module.path();
    // A folder for it.
    if (m_copyFolder.isEmpty() || !QFileInfo(m_copyFolder).isDir()) {
        m_prompter.message(Prompter::Kind::Plain, QStringLiteral("Bitte wählen Sie ein Dateiordner für die Kopie"));
        chooseCopyFolder();
        if (m_copyFolder.isEmpty() || !QFileInfo(m_copyFolder).isDir()) {
            m_copyResult = QStringLiteral(" Fehler keine Kopie erstellt");
            emit changed();
            return;
        }
    }
    // The dated copy, from the closed file.
    const QString target = QDir(QDir::fromNativeSeparators(m_copyFolder)).filePath(TestModuleFile::copyName(source, QDate::currentDate()));
    // The file is copied while closed, and the module is reopened after either outcome.
    closeModule();
    QString error;
    if (TestModuleFile::copy(source, target, &error)) {
        m_copyResult = QStringLiteral(" Kopie erstellt >  ") + QFileInfo(target).fileName();
        emit changed();
    } else {
        m_copyResult = QStringLiteral(" Fehler keine Kopie erstellt");
        emit changed();
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler \n\nKeine Kopie erstellt\n"));
    }
    // The user opens the module again.
    m_currentPath = source;
    openModule();
}

void TestModuleController::createModule()
{
    // The tab switches first, even when creation stops at the address check.
    emit showTab(Tab::ModuleSetup);
    // A module always has a real client address.
    const std::optional<TestModuleFile::Address> address = m_clientAddress();
    if (!address) {
        m_prompter.message(Prompter::Kind::Information, kChooseClient);
        return;
    }
    const QString question = QStringLiteral(" Diese Funktion erstellt ein Prüfmodul \n\nWählen Sie zunächst ein Ordner für die "
                                            "Datenbankdatei.\n\nDanach geben Sie ein Dateiname für das Modul ein.\n\nZ. B. ")
                             + m_filterText()
                             + QStringLiteral(" Prüfbericht 2012 \n\nDanach öffnet sich das Protokoll .\n\n\n Haben Sie die "
                                              "Auftraggeberadresse ausgewählt ? \n");
    if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    const auto folder = m_prompter.chooseFolder(QStringLiteral("Ordner für das Prüfmodul"));
    if (!folder)
        return;
    const auto name = m_prompter.inputText(QStringLiteral("Bitte Datenbankname eingeben "), QStringLiteral("Prüfprotokll - Datenbank"));
    if (!name)
        return;
    // A cancelled input returns silently, while an empty name only beeps.
    if (name->isEmpty()) {
        m_prompter.beep();
        return;
    }
    const QString path = QDir(*folder).filePath(TestModuleFile::withSuffix(*name));
    // An existing file is refused and never overwritten.
    if (QFileInfo::exists(path)) {
        m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Die Datei\n") + QDir::toNativeSeparators(path)
                               + QStringLiteral("\nist schon vorhanden \nWählen Sie ein anderen Ordner oder Dateiname"),
                           Prompter::Buttons::Cancel);
        return;
    }
    m_databaseName = QDir::toNativeSeparators(path);
    emit changed();
    // The client's address goes into the new file itself, never into another open module.
    const QString error = TestModuleFile::create(path, password(), *address);
    if (!error.isEmpty()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Prüfmodul kann nicht angelegt werden.\n\n") + error);
        return;
    }
    m_currentPath = path;
    // openModule shows its dialog starting at the new file. The hints and the tab switch follow
    // whether or not the user opens it.
    openModule();
    m_prompter.message(
        Prompter::Kind::Information,
        QStringLiteral("Die folgenden Arbeitsschritte sind nicht\nzwingen  erforderlich, machen aber den Kalibrierreport\n"
                       "ein wenig Professioneller.\n\nÜberprüfen Sie die Aufraggeberadesse.\n\nGeben Sie die Referenzprüfmittel "
                       "ein.\nFassen Sie nach Möglichkeit die Referenzen \nin eine Spalte zusammen die für eine Kalibrierung \n"
                       "von einem Messwerkzeugtyp verwendet werden.\n\nz.B. Keramikendmaß   41,3, + 131,4 +  243,5\nBei der "
                       "Kalibrierung verwenden Sie dann die ReferenzID \nals  Normal Nr. (ReferenzID)\nSie können danach "
                       "zusätzlich die Endmaße einzelt\nauflisten.\n\nFalls Sie schon ein Kalibriermodul erstellt haben, können "
                       "Sie die\nReferenzdaten z.B. aus dem Vorjahr  importieren und manuell Aktuallisieren.\n\nTesten Sie nach "
                       "Möglichkeit die Kalibrierschritte mit einer Testdatenbank."));
    emit showTab(Tab::ModuleManagement);
}

void TestModuleController::changeAddress()
{
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Diese Funktion ändert die Adresse nachträglich.\n\nFalls Sie ein neues Modul "
                                          "erstellen möchten, markieren Sie eine Adresse und danach  klicken Sie auf > "
                                          "Prüfmodul anlegen<\n\nFalls Sie die Adresse noch nicht angelegt haben klicken Sie auf  "
                                          ">Neue Adresse anlegen< "));
        return;
    }
    // The confirmation comes before the address is read, so a missing selection is reported only
    // after the user said yes.
    if (m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Möchten Sie die Auftraggeberadresse für dieses Prüfmodul wirklich ändern."),
                           Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    const auto address = m_clientAddress();
    if (!address) {
        m_prompter.message(Prompter::Kind::Information, kChooseClient);
        return;
    }
    if (!ModuleStore::setAddress(m_module.db(), *address))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler"));
    // changed is emitted even when storing the address failed.
    emit changed();
}

void TestModuleController::masterDataStored()
{
    if (!m_module.isOpen())
        return;
    // The quick selection request and the "UPDATET" text happen only with a module open.
    emit quickSelectionRequested();
    m_updated = QStringLiteral("UPDATET");
    emit changed();
}

void TestModuleController::setWriteProtected(bool on)
{
    m_records.setWriteProtected(on);
    emit changed();
}

void TestModuleController::deleteRecord(int row)
{
    // Write protection, a closed module or a row out of range end the delete silently.
    if (!m_module.isOpen() || m_records.writeProtected() || row < 0 || row >= m_records.rowCount())
        return;
    if (m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Möchten Sie den Datensatz wirklich löschen."),
                           Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    // Two confirmations are needed before anything is removed.
    if (m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte bestätigen\n\nDatensatz löschen"),
                           Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    // The record id is taken from the list row. The list is refreshed and the count reread even
    // when removal failed.
    if (!ModuleStore::removeRecord(m_module.db(), m_records.idAt(row)))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
    m_records.refresh();
    m_recordCount = m_module.recordCount();
    emit changed();
}

QStringList TestModuleController::identifierFilterEntries() const
{
    // This fixed list of kind codes applies only while the module or the register is not
    // available.
    QStringList entries{QStringLiteral("DS"), QStringLiteral("DM"), QStringLiteral("DZ"), QStringLiteral("TM"),
                        QStringLiteral("MS"), QStringLiteral("MK"), QString()};
    if (!m_module.isOpen() || !m_data.dataSetsOpen())
        return entries;
    // An unreadable register leaves the list with its empty entry (the failure is logged).
    return QStringList{QString()} + MasterLists(m_data.db()).kindCodes();
}

void TestModuleController::filterIdentifier(const QString &prefix)
{
    // A failed filter is treated like a closed module: a message, then the open dialog, and the
    // filter is not applied again afterwards.
    if (!m_module.isOpen() || !m_records.showIdentifier(m_module.db(), prefix)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Vermutlich haben Sie die Kalibrierdatei nicht geöffnet."));
        openModule();
        return;
    }
    // Every row is fetched so that the count is the full total. For example, prefix "DS" with 37
    // matching rows shows "Anzahl  DS 37".
    while (m_records.canFetchMore())
        m_records.fetchMore();
    m_identifierCount = QStringLiteral("Anzahl  ") + prefix + QLatin1Char(' ') + QString::number(m_records.rowCount());
    emit changed();
}

void TestModuleController::filterResult(const QString &result)
{
    // The same pattern as filterIdentifier: without a module, a message and the open dialog, and
    // the filter is not applied.
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
        openModule();
        return;
    }
    m_records.showResult(m_module.db(), result);
    emit changed();
}

void TestModuleController::toggleOrder()
{
    if (!m_module.isOpen())
        return;
    // The list is read with the current m_sorted, which is then flipped, so successive calls
    // alternate the order.
    readReferences(m_sorted);
    m_sorted = !m_sorted;
    emit changed();
}

void TestModuleController::takeReference(int row)
{
    // m_avoidDoubleClick blocks taking a reference. Null references after a close and rows out of
    // range are ignored.
    if (m_avoidDoubleClick || !m_references || row < 0 || row >= m_references->rowCount())
        return;
    const QSqlRecord r = m_references->record(row);
    // The bench receives the reference's id, designation and nominal size, and then its tab is
    // shown.
    emit referenceTaken(r.value(QStringLiteral("ReferenzID")).toInt(), r.value(QStringLiteral("Bezeichnung")).toString(),
                        r.value(QStringLiteral("Nenngröße")).toString());
    emit showTab(Tab::Bench);
}

std::optional<QString> TestModuleController::chooseSource()
{
    // This uses the same dialog as openModule, but nothing is opened or closed here.
    const auto chosen = m_prompter.openFile(QStringLiteral("Prüfmodul auswählen"), kFilter, m_currentPath);
    if (!chosen)
        return std::nullopt;
    if (!QFileInfo(*chosen).isFile()) {
        m_prompter.message(Prompter::Kind::Error, kNotFound);
        return std::nullopt;
    }
    // A module of an older format is read from its copy in the current one.
    QString path = *chosen;
    if (m_fileGate) {
        const std::optional<QString> usable = m_fileGate(path, password());
        if (!usable)
            return std::nullopt;
        path = *usable;
    }
    // Importing the open module into itself would double its rows.
    if (NewRegister::isOpenFile(path, {m_module.path()})) {
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Das geöffnete Prüfmodul kann nicht in sich selbst importiert werden.\n\n"
                                          "Bitte wählen Sie ein anderes Prüfmodul."));
        return std::nullopt;
    }
    return path;
}

std::unique_ptr<Connection> TestModuleController::openSource(const QString &what)
{
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Bitte öffnen Sie das Prüfmodul (Datenbank) mit > Prüfmodul laden < \ndanach können "
                                          "Sie mit dieser Funktion aus einer anderen Prüfliste die %1 hinzufügen").arg(what));
        return nullptr;
    }
    const auto source = chooseSource();
    if (!source)
        return nullptr;
    QString error;
    // The source is opened read-only, so an import never writes into it.
    auto other = ConnectionFactory::open(*source, Connection::Mode::ReadOnly, password(), nullptr, &error);
    if (!other)
        m_prompter.message(Prompter::Kind::Information, kCannotOpen + error);
    // The caller owns the returned connection and drops it after copying.
    return other;
}

void TestModuleController::importReferences()
{
    auto other = openSource(QStringLiteral("Referenliste"));
    if (!other)
        return;
    QString error;
    int copied = 0;
    // Edits of the grid not yet stored are stored first, so that the import loses none of them.
    if (m_references && !ModuleStore::storeReferenceEdits(*m_references, &error)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim Import.\n\nEs wurde nichts übernommen.\n\n") + error);
        return;
    }
    if (!ModuleStore::copyRows(other->db(), m_module.db(), QStringLiteral("Referenzliste"), TestModuleSchema::referenceColumns(),
                               QStringLiteral("ReferenzID"), &error, &copied))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim Import.\n\nEs wurde nichts übernommen.\n\n") + error);
    // The source is closed before the list is reread.
    other.reset();
    // The list is reread in the order it was last read.
    readReferences(m_listSorted);
    emit changed();
}

void TestModuleController::importRecords()
{
    auto other = openSource(QStringLiteral("Prüfdaten"));
    if (!other)
        return;
    const int sourceRecords = ModuleStore::sourceRecordCount(other->db());
    const int sourceColumns = other->db().record(QStringLiteral("Kalibrierliste")).count();
    const int ownColumns = m_module.db().record(QStringLiteral("Kalibrierliste")).count();
    // The three numbers are the source's records, the source's columns and the module's own
    // columns, for example "120   25   25". The copy runs after this message whatever the answer.
    m_prompter.message(Prompter::Kind::Warning,
                       QStringLiteral("%1   %2   %3").arg(sourceRecords).arg(sourceColumns).arg(ownColumns));
    QString error;
    int copied = 0;
    if (!ModuleStore::copyRows(other->db(), m_module.db(), QStringLiteral("Kalibrierliste"), TestModuleSchema::recordColumns(),
                               QStringLiteral("IDKB"), &error, &copied))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim Import.\n\nEs wurde nichts übernommen.\n\n") + error);
    other.reset();
    // The list and the count are refreshed even when the copy failed.
    m_records.refresh();
    m_recordCount = m_module.recordCount();
    emit changed();
}

void TestModuleController::recordsChanged()
{
    // Calls while no module is open change nothing.
    if (!m_module.isOpen())
        return;
    m_records.refresh();
    m_recordCount = m_module.recordCount();
    emit changed();
}

QString TestModuleController::moduleAddressText() const
{
    QString telephone;
    const auto address = moduleAddress(&telephone);
    if (!address)
        return {};
    // The result is four lines: salutation, first name and name; street; town; telephone. It is
    // empty when no module is open or it holds no address.
    return QStringList{address->salutation + QLatin1Char(' ') + address->firstName + QLatin1Char(' ') + address->name,
                       address->street, address->town, telephone}
        .join(QLatin1Char('\n'));
}
