#pragma once

#include "common/Prompter.h"
#include "db/Connection.h"
#include "testmodule/ModuleRecordsModel.h"
#include "testmodule/TestModuleFile.h"

#include <QObject>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <functional>
#include <optional>

class RegisterData;
class TestModule;

// Page "Prüfmodulverwaltung" apart from the bench: creating, opening, closing and copying test
// modules, the client address, the record list with its filters, the reference list and the
// imports from another module.
class TestModuleController final : public QObject {
    Q_OBJECT
public:
    // Tabs the controller asks the page to show.
    enum class Tab { Bench, References, ModuleSetup, ModuleForms, ModuleTools, ModuleManagement };

    TestModuleController(TestModule &module, RegisterData &data, Prompter &prompter, QObject *parent = nullptr);

    void setPasswordSource(std::function<QString()> source) { m_password = std::move(source); }
    // The register address selected on the inner tab "Prüfmodul einrichten " (the client address).
    // The register's address list of "Prüfmodul einrichten "; its selected row is the client
    // address of a new module (the source below answers it unless a test replaces it).
    QSqlQueryModel *clientAddresses() { return &m_clientAddresses; }
    void setClientAddressRow(int row) { m_clientAddressRow = row; }
    int clientAddressRow() const { return m_clientAddressRow; }
    void setClientAddressSource(std::function<std::optional<TestModuleFile::Address>()> source) { m_clientAddress = std::move(source); }
    // The text of the selection filter field of page "Druck - Prüfvorlage".
    void setFilterTextSource(std::function<QString()> source) { m_filterText = std::move(source); }
    // Consulted with each module file before it is opened or imported from (and with the
    // database password): gives the file to use instead (a copy in the current format of a file
    // in an older one) or nothing to use none. Without it every file is used as it is.
    using FileGate = std::function<std::optional<QString>(const QString &path, const QString &password)>;
    void setFileGate(FileGate gate) { m_fileGate = std::move(gate); }

    // Remembered between runs (PruefModul, PruefModulBac).
    QString currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path) { m_currentPath = path; }
    QString copyFolder() const { return m_copyFolder; }
    void setCopyFolder(const QString &folder);

    // What the page shows.
    bool isOpen() const;
    QString stateText() const;           // "Modul geöffnet" / "Modul geschlossen"
    QString databaseName() const { return m_databaseName; }
    QString protocolName() const;        // the teal label of the bench
    QString referencePath() const { return m_referencePath; }
    int recordCount() const { return m_recordCount; }
    QString summaryDatabase() const { return m_summaryDatabase; }
    QString copyResult() const { return m_copyResult; }
    QString updatedText() const { return m_updated; }
    std::optional<TestModuleFile::Address> moduleAddress(QString *telephone = nullptr) const;
    // The client of the open module as the bench's info box shows it: name, street, town and
    // telephone on lines of their own; empty without a module.
    QString moduleAddressText() const;

    // Module commands.
    bool openModule();   // "Prüfmodul laden", "      Prüfmodul öffnen"
    void closeModule();  // "     Modul schließen"
    void chooseCopyFolder();
    void copyModule();   // "Prüfmodulkopie  start > "
    void createModule(); // "Prüfmodul anlegen"
    void changeAddress(); // "Adresse ändern"
    // A master-data row was stored: while a module is open, the quick selection runs again.
    void masterDataStored();
    // A calibration record was added elsewhere (the bench): the list and the count read it again.
    void recordsChanged();

    // The record list.
    ModuleRecordsModel *records() { return &m_records; }
    bool writeProtected() const { return m_records.writeProtected(); }
    void setWriteProtected(bool on);
    void deleteRecord(int row);
    QStringList identifierFilterEntries() const;
    void filterIdentifier(const QString &prefix);
    QString identifierCountText() const { return m_identifierCount; }
    static QStringList resultFilterEntries() { return {QStringLiteral("Freigegeben"), QStringLiteral("Nicht Freigegeben")}; }
    void filterResult(const QString &result);

    // The reference list.
    QSqlTableModel *references() { return m_references.get(); }
    QString orderCaption() const { return m_sorted ? QStringLiteral("Satz Nr Ordnen") : QStringLiteral("Unsortiert"); }
    void toggleOrder();
    bool avoidDoubleClick() const { return m_avoidDoubleClick; }
    void setAvoidDoubleClick(bool on) { m_avoidDoubleClick = on; }
    // "ID übernehmen Prüfmodul" and the double-click.
    void takeReference(int row);
    void importReferences(); // "Referenzliste aus einem Prüfmodul kopieren." / "Import Referenz"
    void importRecords();    // "Kalibrierdaten aus einem anderen Prüfmodul hinzufügen." / "Import Messdaten"

signals:
    void changed();
    void showTab(TestModuleController::Tab tab);
    // A standard was taken for the bench.
    void referenceTaken(int id, const QString &name, const QString &size);
    // The quick selection's action: rebuild the current selection as "Prüfliste".
    void quickSelectionRequested();

private:
    QString password() const { return m_password(); }
    void bindDataSets();
    void releaseDataSets();
    bool readReferences(bool sorted);
    std::optional<QString> chooseSource();
    // The other module of an import, read-only; the messages when there is none.
    std::unique_ptr<Connection> openSource(const QString &what);

    TestModule &m_module;
    RegisterData &m_data;
    Prompter &m_prompter;
    std::function<QString()> m_password;
    std::function<std::optional<TestModuleFile::Address>()> m_clientAddress;
    CheckedQueryModel m_clientAddresses;
    int m_clientAddressRow = -1;
    std::function<QString()> m_filterText;
    FileGate m_fileGate;
    QString m_currentPath;
    QString m_copyFolder;
    QString m_databaseName;
    QString m_referencePath;
    QString m_summaryDatabase;
    QString m_copyResult;
    QString m_updated;
    QString m_identifierCount;
    int m_recordCount = 0;
    ModuleRecordsModel m_records;
    std::unique_ptr<QSqlTableModel> m_references;
    bool m_sorted = true; // the caption names the next order
    bool m_listSorted = true;
    bool m_avoidDoubleClick = false;
};
