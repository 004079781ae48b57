/*
 * Covers TestModuleController, which manages test module files: creating one through a series of
 * prompts, opening, closing and making dated copies. It also handles the record list with its
 * filters and date editing, the reference table with its sort order and taking one reference, and
 * importing references and records from another module. The controller works on a TestModule, a
 * RegisterData and a ScriptedPrompter, and gets the password, filter text and client address from
 * callbacks set in init. Every answer the code will ask for is scripted before the call and
 * consumed in order, and cleanup checks that none is left over.
 */
#include "db/ConnectionFactory.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"
#include "support/TestRegister.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Answer = Prompter::Answer;

// Creating, opening, closing and copying test modules; the record list; references and imports.
class tst_TestModuleController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createAsksAndOpens();
    void createRefusesAnExistingFile();
    void createWithEmptyNameBeeps();
    void createNeedsAClient();
    void addressGoesIntoTheNewFileEvenIfItsOpenIsCancelled();
    void openFailures_data();
    void openFailures();
    void openingASecondModuleClosesTheFirst();
    void copyIsDatedAndReopened();
    void copyNeedsAnOpenModule();
    void deleteNeedsTwoYes();
    void recordListDate_data();
    void recordListDate();
    void identifierFilter_data();
    void identifierFilter();
    void resultFilter();
    void referenceOrderIsText();
    void takeReference();
    void importReferencesNumbersAfterExisting();
    void importRefusesTheOpenModuleItself();
    void failedImportLeavesNothing();
    void importRefusesABadSource_data();
    void importRefusesABadSource();
    void importKeepsAnUnsavedGridEdit();
    void importRecordsByColumnName();
    void afterStoreHook();

private:
    QString makeModule(const QString &name);
    void openWithDialog(const QString &path);
    void addRecord(QSqlDatabase db, const QString &identifier, const QString &result);
    void addReference(QSqlDatabase db, const QString &set, const QString &name);
    QVariant scalar(QSqlDatabase db, const QString &sql);
    // A fresh directory for each test, so files created or copied in one test never meet those of
    // another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept across tests and cleared in init; the prompts it records are what most tests compare.
    ScriptedPrompter m_prompter;
    std::unique_ptr<RegisterData> m_data;
    std::unique_ptr<TestModule> m_module;
    std::unique_ptr<TestModuleController> m_controller;
    // Returned by the filter-text source; no test here changes it.
    QString m_filterText = QStringLiteral("MS");
};

void tst_TestModuleController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The prompter outlives each test, so answers and records left from the previous test are
    // dropped here.
    m_prompter.clear();
    m_data = std::make_unique<RegisterData>();
    m_module = std::make_unique<TestModule>();
    // The controller refers to the module, data and prompter, so these members must outlive it,
    // which cleanup ensures.
    m_controller = std::make_unique<TestModuleController>(*m_module, *m_data, m_prompter);
    // Modules are created with this same password, so opening them succeeds.
    m_controller->setPasswordSource([] { return TestRegister::password(); });
    m_controller->setFilterTextSource([this] { return m_filterText; });
    // Every create here gets this address unless a test replaces the source, as createNeedsAClient
    // does with an empty optional.
    m_controller->setClientAddressSource([] {
        return std::optional<TestModuleFile::Address>(TestModuleFile::Address{
            QStringLiteral("Fa."), QStringLiteral("Kalibrierdienst"), QStringLiteral("Messtechnik Nord GmbH"),
            QStringLiteral("20095 Hamburg"), QStringLiteral("Hafenstraße 12")});
    });
}

void tst_TestModuleController::cleanup()
{
    // Destroyed in reverse order of construction, so the controller goes before the objects it
    // refers to.
    m_controller.reset();
    m_module.reset();
    m_data.reset();
    // Fails any test that scripted answers its code never asked for.
    QVERIFY(m_prompter.allAnswersUsed());
}

// Writes a module file with the test password and no address straight through TestModuleFile,
// without the controller's prompts. QVERIFY cannot be used in a function that returns a value, so
// a failure here ends the run with qFatal.
QString tst_TestModuleController::makeModule(const QString &name)
{
    const QString path = m_dir->filePath(name);
    const QString error = TestModuleFile::create(path, TestRegister::password(), {});
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return path;
}

// Answers the open dialog with the path, then clears the prompter so later checks see only the
// prompts the test itself causes.
void tst_TestModuleController::openWithDialog(const QString &path)
{
    m_prompter.answerText(path);
    QVERIFY(m_controller->openModule());
    m_prompter.clear();
}

// Returns the first column of the first row. When the query fails or finds nothing it returns a
// null QVariant, which reads as 0 or as an empty string.
QVariant tst_TestModuleController::scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void tst_TestModuleController::addRecord(QSqlDatabase db, const QString &identifier, const QString &result)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Kalibrierliste (Kennung, Ergebnis, Messmittel) VALUES (?, ?, 'Messschieber')"));
    q.addBindValue(identifier);
    q.addBindValue(result);
    QVERIFY(q.exec());
}

// Every reference gets the same nominal size and identifier list; takeReference and
// importReferencesNumbersAfterExisting check those texts.
void tst_TestModuleController::addReference(QSqlDatabase db, const QString &set, const QString &name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                             "VALUES (?, ?, '41,3 + 131,4 mm', 'TM;MS;')"));
    q.addBindValue(set);
    q.addBindValue(name);
    QVERIFY(q.exec());
}

// The answers are consumed in the order the controller asks: Yes to the opening question, then the
// folder, the file name, and finally the path in the open dialog. The name is given without an
// extension, and the file appears with .kbb.
void tst_TestModuleController::createAsksAndOpens()
{
    QSignalSpy tabs(m_controller.get(), &TestModuleController::showTab);
    m_prompter.answer(Answer::Yes);
    m_prompter.answerText(m_dir->path());
    m_prompter.answerText(QStringLiteral("Prüfbericht 2026"));
    const QString path = m_dir->filePath(QStringLiteral("Prüfbericht 2026.kbb"));
    m_prompter.answerText(path); // the open dialog, confirmed
    m_controller->createModule();
    const QStringList messages = m_prompter.messages();
    QVERIFY(messages.first().contains(QStringLiteral("Z. B. MS Prüfbericht 2012 ")));
    QVERIFY(messages.first().endsWith(QStringLiteral(" Haben Sie die Auftraggeberadresse ausgewählt ? \n")));
    QVERIFY(messages.last().startsWith(QStringLiteral("Die folgenden Arbeitsschritte sind nicht\n")));
    QVERIFY(m_controller->isOpen());
    QCOMPARE(m_controller->stateText(), QStringLiteral("Modul geöffnet"));
    QCOMPARE(m_controller->databaseName(), QDir::toNativeSeparators(path));
    QCOMPARE(m_controller->currentPath(), path);
    QCOMPARE(m_controller->summaryDatabase(), QStringLiteral("Datenbankmodul:   Prüfbericht 2026.kbb"));
    QCOMPARE(m_controller->recordCount(), 0);
    QString telephone = QStringLiteral("x");
    // moduleAddress writes the telephone through the pointer; the prefilled "x" shows that it is
    // overwritten with an empty value.
    const auto address = m_controller->moduleAddress(&telephone);
    QVERIFY(address);
    QCOMPARE(address->name, QStringLiteral("Messtechnik Nord GmbH"));
    QVERIFY(telephone.isEmpty());
    // The first tab requested is the setup tab and the last one the management tab.
    QCOMPARE(tabs.first().first().value<TestModuleController::Tab>(), TestModuleController::Tab::ModuleSetup);
    QCOMPARE(tabs.last().first().value<TestModuleController::Tab>(), TestModuleController::Tab::ModuleManagement);
}

void tst_TestModuleController::createRefusesAnExistingFile()
{
    const QString path = makeModule(QStringLiteral("abc.KBB"));
    // The bytes are read first, so the later comparison shows the existing file was not
    // overwritten.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    m_prompter.answer(Answer::Yes);
    m_prompter.answerText(m_dir->path());
    m_prompter.answerText(QStringLiteral("abc.KBB"));
    // Cancel answers the "already exists" error, which offers only that button.
    m_prompter.answer(Answer::Cancel);
    m_controller->createModule();
    QVERIFY(m_prompter.lastMessage().startsWith(QStringLiteral("Die Datei\n")));
    QVERIFY(m_prompter.lastMessage().endsWith(QStringLiteral("\nist schon vorhanden \nWählen Sie ein anderen Ordner oder Dateiname")));
    QCOMPARE(m_prompter.records().last().buttons, Prompter::Buttons::Cancel);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!m_controller->isOpen());
}

void tst_TestModuleController::createWithEmptyNameBeeps()
{
    m_prompter.answer(Answer::Yes);
    m_prompter.answerText(m_dir->path());
    // An empty name beeps once and writes no file.
    m_prompter.answerText(QString());
    m_controller->createModule();
    QCOMPARE(m_prompter.beeps(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);
    // "No" to the first question ends it at once.
    m_prompter.clear();
    m_prompter.answer(Answer::No);
    m_controller->createModule();
    // No to the opening question ends the create at once, after exactly one prompt.
    QCOMPARE(m_prompter.records().size(), 1);
}

// Without a client address chosen (or with the register's placeholder, which the address
// source answers as none) no module is made, and no address is changed.
void tst_TestModuleController::createNeedsAClient()
{
    // The address check comes before any question, so no answer is scripted and only the one
    // message appears.
    m_controller->setClientAddressSource([] { return std::optional<TestModuleFile::Address>(); });
    m_controller->createModule();
    QCOMPARE(m_prompter.messages(),
             QStringList{QStringLiteral("Bitte wählen Sie zuerst in der Adressliste die Adresse des Auftraggebers.")});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    m_prompter.answer(Answer::Yes);
    // With a module open, Yes to changing the address meets the same check, and the module keeps
    // its empty address.
    m_controller->changeAddress();
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Bitte wählen Sie zuerst in der Adressliste die Adresse des Auftraggebers."));
    QCOMPARE(m_controller->moduleAddress()->name, QString());
}

void tst_TestModuleController::addressGoesIntoTheNewFileEvenIfItsOpenIsCancelled()
{
    const QString old = makeModule(QStringLiteral("Alt.kbb"));
    openWithDialog(old);
    m_prompter.answer(Answer::Yes);
    m_prompter.answerText(m_dir->path());
    m_prompter.answerText(QStringLiteral("Neu"));
    // The open dialog for the new file is cancelled, so the old module stays open.
    m_prompter.answerText(std::nullopt); // the open dialog cancelled
    m_controller->createModule();
    // The open module keeps its own (empty) address; the new file has the client's.
    QCOMPARE(m_controller->moduleAddress()->name, QString());
    // The new file is opened separately to show that it holds the client address, in exactly one
    // Adresse row.
    TestModule fresh;
    QCOMPARE(fresh.open(m_dir->filePath(QStringLiteral("Neu.kbb")), TestRegister::password()), TestModule::Open::Opened);
    QCOMPARE(scalar(fresh.db(), QStringLiteral("SELECT Nachname FROM Adresse")).toString(), QStringLiteral("Messtechnik Nord GmbH"));
    QCOMPARE(scalar(fresh.db(), QStringLiteral("SELECT COUNT(*) FROM Adresse")).toInt(), 1);
}

// The damaged message is only a prefix, because the controller goes on with details after the
// parenthesis.
void tst_TestModuleController::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << "Kann die Datenbank nicht finden.\n\nBitte wählen Sie eine Datenbank.";
    QTest::newRow("not a database") << "text"
                                    << "Die Datenbank kann nicht geöffnet werden.\nDie Datei ist keine Datenbank oder beschädigt.";
    QTest::newRow("damaged pages") << "damaged"
                                   << "Die Datenbank kann nicht geöffnet werden.\n"
                                      "Die Datei ist beschädigt. Bitte verwenden Sie eine Sicherungskopie.\n(";
    QTest::newRow("a register") << "register" << "Fehler  Datenbank   \n\n---   Formatfehler---";
}

void tst_TestModuleController::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // A good module is opened first, so the test can show what a failed open does to it.
    const QString good = makeModule(QStringLiteral("Gut.kbb"));
    openWithDialog(good);
    const QString path = m_dir->filePath(QStringLiteral("x.kbb"));
    if (kind == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Text");
    } else if (kind == QLatin1String("register")) {
        QVERIFY(TestRegister::create(path));
    } else if (kind == QLatin1String("damaged")) {
        // Pages a failing disk overwrote.
        QVERIFY(QFile::copy(makeModule(QStringLiteral("Quelle.kbb")), path));
        {
            // The connection exists only in this block, so it is closed before the file is written
            // directly.
            auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
            QSqlQuery q(c->db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE Ballast (x TEXT)")));
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            // 200 rows of 200 characters make the table span many 4096-byte blocks, so the blocks
            // overwritten near the end hold data.
            for (int i = 0; i < 200; ++i)
                QVERIFY(q.exec(QStringLiteral("INSERT INTO Ballast VALUES ('%1')").arg(QString(200, QLatin1Char('b')))));
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pages = f.size() / 4096;
        // Two whole blocks, the sixth and the third from the end, are overwritten; a file of 40
        // blocks loses blocks 34 and 37.
        for (qint64 page : {pages - 6, pages - 3}) {
            QVERIFY(f.seek(page * 4096));
            QCOMPARE(f.write(QByteArray(4096, char(0xA5))), 4096);
        }
    }
    m_prompter.answerText(path);
    QVERIFY(!m_controller->openModule());
    // The damaged case is compared by prefix, the others in full.
    QVERIFY2(kind == QLatin1String("damaged") ? m_prompter.lastMessage().startsWith(message) : m_prompter.lastMessage() == message,
             qPrintable(m_prompter.lastMessage()));
    // A missing file leaves the previously open module open, while every other failure closes it.
    if (kind != QLatin1String("missing"))
        QVERIFY(!m_controller->isOpen());
    // "Datenbankname" no longer names the file that failed: the module still open, or nothing.
    QCOMPARE(m_controller->databaseName(), m_controller->isOpen() ? QDir::toNativeSeparators(good) : QString());
    // A cancelled dialog changes nothing.
    openWithDialog(good);
    const QString shown = m_controller->databaseName();
    // A cancelled dialog also makes openModule return false, but it leaves the open module and its
    // name alone.
    m_prompter.answerText(std::nullopt);
    QVERIFY(!m_controller->openModule());
    QVERIFY(m_controller->isOpen());
    QCOMPARE(m_controller->databaseName(), shown);
}

void tst_TestModuleController::openingASecondModuleClosesTheFirst()
{
    const QString first = makeModule(QStringLiteral("Eins.kbb"));
    const QString second = makeModule(QStringLiteral("Zwei.kbb"));
    openWithDialog(first);
    openWithDialog(second);
    // protocolName shows the path while a module is open and the closed-state text after
    // closeModule.
    QCOMPARE(m_module->path(), second);
    QCOMPARE(m_controller->protocolName(), second);
    QCOMPARE(m_controller->referencePath(), QDir::toNativeSeparators(second));
    m_controller->closeModule();
    QCOMPARE(m_controller->stateText(), QStringLiteral("Modul geschlossen"));
    QCOMPARE(m_controller->protocolName(), QStringLiteral("Modul geschlossen"));
}

void tst_TestModuleController::copyIsDatedAndReopened()
{
    const QString module = makeModule(QStringLiteral("Prüfbericht 2012.kbb"));
    openWithDialog(module);
    QTemporaryDir copies;
    m_controller->setCopyFolder(copies.path());
    // After copying, the controller closes the module and offers the open dialog; this first
    // dialog is cancelled.
    m_prompter.answerText(std::nullopt); // the open dialog afterwards, cancelled
    m_controller->copyModule();
    // The copy is named after today's date in dd.MM.yyyy form, followed by an underscore and the
    // module's file name.
    const QString name = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("_Prüfbericht 2012.kbb");
    QVERIFY(QFileInfo::exists(QDir(copies.path()).filePath(name)));
    QCOMPARE(m_controller->copyResult(), QStringLiteral(" Kopie erstellt >  ") + name);
    QVERIFY(!m_controller->isOpen()); // until the user confirms the dialog
    // A second copy the same day replaces the first.
    openWithDialog(module);
    addRecord(m_module->db(), QStringLiteral("MS 0001"), QStringLiteral("Freigegeben"));
    // This time the dialog reopens the module.
    m_prompter.answerText(module);
    m_controller->copyModule();
    QVERIFY(m_controller->isOpen());
    TestModule copy;
    QCOMPARE(copy.open(QDir(copies.path()).filePath(name), TestRegister::password()), TestModule::Open::Opened);
    // The copy holds the record added after the first copy, and only one file exists, so the
    // same-day copy was replaced.
    QCOMPARE(copy.recordCount(), 1);
    QCOMPARE(QDir(copies.path()).entryList(QDir::Files).size(), 1);
}

// After a failed open nothing is copied: not the file that failed, not a module closed before.
void tst_TestModuleController::copyNeedsAnOpenModule()
{
    // A register file is refused as a module, so the controller keeps no database name.
    const QString registerFile = m_dir->filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(registerFile));
    m_prompter.answerText(registerFile);
    QVERIFY(!m_controller->openModule());
    QVERIFY(m_controller->databaseName().isEmpty());
    QTemporaryDir copies;
    m_controller->setCopyFolder(copies.path());
    m_prompter.clear();
    m_prompter.answerText(std::nullopt); // the open dialog, cancelled
    // Copying without an open module asks for the module and offers the open dialog, which is
    // cancelled here. No file is written and copyResult stays empty.
    m_controller->copyModule();
    QCOMPARE(m_prompter.messages().first(), QStringLiteral("Bitte laden Sie das Prüfmodul."));
    QVERIFY(QDir(copies.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(m_controller->copyResult().isEmpty());

    // A module opened and closed again is not copied either.
    const QString module = makeModule(QStringLiteral("Geschlossen.kbb"));
    openWithDialog(module);
    // After closeModule the former module is not copied either.
    m_controller->closeModule();
    m_prompter.answerText(std::nullopt);
    m_controller->copyModule();
    QVERIFY(QDir(copies.path()).entryList(QDir::Files).isEmpty());
}

void tst_TestModuleController::deleteNeedsTwoYes()
{
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    addRecord(m_module->db(), QStringLiteral("MS 0001"), QStringLiteral("Freigegeben"));
    m_controller->records()->refresh();
    // Records start write-protected, so deleteRecord neither asks nor deletes.
    m_controller->deleteRecord(0); // write-protected: nothing
    QVERIFY(m_prompter.records().isEmpty());
    m_controller->setWriteProtected(false);
    m_prompter.answer(Answer::Yes);
    // Yes to the first question followed by No to the second keeps the record.
    m_prompter.answer(Answer::No);
    m_controller->deleteRecord(0);
    QCOMPARE(m_prompter.messages(), (QStringList{"Möchten Sie den Datensatz wirklich löschen.", "Bitte bestätigen\n\nDatensatz löschen"}));
    QCOMPARE(m_module->recordCount(), 1);
    m_prompter.answer(Answer::Yes);
    m_prompter.answer(Answer::Yes);
    // Only two Yes answers delete, and then both the module's count and the controller's list
    // count drop to zero.
    m_controller->deleteRecord(0);
    QCOMPARE(m_module->recordCount(), 0);
    QCOMPARE(m_controller->recordCount(), 0);
}

// stored is the text written to the Datum column in yyyy-MM-dd HH:mm:ss form, and shown is the
// display text in dd.MM.yyyy HH:mm form. A date alone is stored at midnight. A word and a day that
// does not exist are refused, and the old value is kept.
void tst_TestModuleController::recordListDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the old date stays
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << "16.12.2026" << "2026-12-16 00:00:00" << "16.12.2026 00:00";
    QTest::newRow("date and time") << "16.12.2026 10:30" << "2026-12-16 10:30:00" << "16.12.2026 10:30";
    QTest::newRow("as shown") << "15.12.2026 00:00" << "2026-12-15 00:00:00" << "15.12.2026 00:00";
    QTest::newRow("a word") << "gestern" << "" << "15.12.2026 00:00";
    QTest::newRow("no such day") << "31.02.2026" << "" << "15.12.2026 00:00";
}

// The test date of the record list shows as German date and time and takes only a date.
void tst_TestModuleController::recordListDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    QSqlQuery q(m_module->db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Kalibrierliste (Kennung, Datum) VALUES ('MS 0001', '2026-12-15 00:00:00')")));
    // The row was inserted behind the model, so recordsChanged rereads it.
    m_controller->recordsChanged();
    ModuleRecordsModel *records = m_controller->records();
    const QModelIndex date = records->index(0, records->record().indexOf(QStringLiteral("Datum")));
    QCOMPARE(records->data(date).toString(), QStringLiteral("15.12.2026 00:00"));
    // The edit role returns the same German text, so an edit starts from what the user sees.
    QCOMPARE(records->data(date, Qt::EditRole).toString(), QStringLiteral("15.12.2026 00:00"));
    // Editing needs write protection lifted, and the prompter is cleared so that only a refusal
    // prompt is counted.
    m_controller->setWriteProtected(false);
    m_prompter.clear();
    // setData returns false exactly in the rows where the table expects a refusal.
    QCOMPARE(records->setData(date, typed), !stored.isEmpty());
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT Datum FROM Kalibrierliste")).toString(),
             stored.isEmpty() ? QStringLiteral("2026-12-15 00:00:00") : stored);
    QCOMPARE(records->data(records->index(0, date.column())).toString(), shown);
    if (stored.isEmpty()) {
        QCOMPARE(m_prompter.records().size(), 1);
        // A refused date gives a single error prompt that repeats the typed text and shows example
        // formats.
        QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Error);
        QCOMPARE(m_prompter.lastMessage(), QStringLiteral("\"%1\" ist kein Datum.\n\nBitte geben Sie das Prüfdatum als Datum "
                                                          "ein, z. B. 15.12.2026 oder 15.12.2026 10:30.").arg(typed));
    } else {
        QVERIFY(m_prompter.records().isEmpty());
    }
}

// The filter keeps identifiers matching the typed prefix regardless of case, sorted by identifier,
// so the empty prefix lists all four in text order. The "%" in "50%" is taken literally and
// matches only the one identifier containing it.
void tst_TestModuleController::identifierFilter_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("MS") << "MS" << QStringList{"MS 0001", "MS 0003"};
    QTest::newRow("ms") << "ms" << QStringList{"MS 0001", "MS 0003"};
    QTest::newRow("empty") << "" << QStringList{"50% X", "DS 0001", "MS 0001", "MS 0003"};
    QTest::newRow("percent literal") << "50%" << QStringList{"50% X"};
}

void tst_TestModuleController::identifierFilter()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, found);
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    // Inserted out of order, so the expected lists show the sorting.
    for (const char *id : {"MS 0003", "DS 0001", "MS 0001", "50% X"})
        addRecord(m_module->db(), QString::fromUtf8(id), QStringLiteral("Freigegeben"));
    m_controller->filterIdentifier(prefix);
    QStringList ids;
    for (int r = 0; r < m_controller->records()->rowCount(); ++r)
        ids << m_controller->records()->record(r).value(QStringLiteral("Kennung")).toString();
    QCOMPARE(ids, found);
    // The count text repeats the prefix as typed, so the "ms" row expects "Anzahl  ms 2".
    QCOMPARE(m_controller->identifierCountText(), QStringLiteral("Anzahl  %1 %2").arg(prefix).arg(found.size()));
}

void tst_TestModuleController::resultFilter()
{
    // Without a module the filter asks for one and shows the open dialog, which this answer
    // cancels.
    m_prompter.answerText(std::nullopt);
    m_controller->filterResult(QStringLiteral("Freigegeben")); // no module: offer the open dialog
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)")});
    QCOMPARE(m_prompter.records().last().call, ScriptedPrompter::Call::OpenFile);
    m_prompter.clear();
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    addRecord(m_module->db(), QStringLiteral("MS 0001"), QStringLiteral("Freigegeben"));
    addRecord(m_module->db(), QStringLiteral("MS 0002"), QStringLiteral("Nicht freigegeben"));
    // The filter ignores case but matches the whole result: "Nicht Freigegeben" finds the one
    // record that is not released, and "Freigegeben" below does not also find it.
    m_controller->filterResult(QStringLiteral("Nicht Freigegeben"));
    QCOMPARE(m_controller->records()->rowCount(), 1);
    QCOMPARE(m_controller->records()->record(0).value(QStringLiteral("Kennung")).toString(), QStringLiteral("MS 0002"));
    m_controller->filterResult(QStringLiteral("Freigegeben"));
    QCOMPARE(m_controller->records()->rowCount(), 1);
}

void tst_TestModuleController::referenceOrderIsText()
{
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    for (const char *set : {"2", "10", "1"})
        addReference(m_module->db(), QString::fromUtf8(set), QStringLiteral("Endmaß"));
    // The first toggle rereads the references sorted; the caption then names the other choice.
    m_controller->toggleOrder(); // reread sorted: the caption names the next order
    QCOMPARE(m_controller->orderCaption(), QStringLiteral("Unsortiert"));
    QSqlTableModel *m = m_controller->references();
    QStringList sets;
    for (int r = 0; r < m->rowCount(); ++r)
        sets << m->record(r).value(QStringLiteral("Satz Nr")).toString();
    // The set numbers are text, so "10" sorts between "1" and "2".
    QCOMPARE(sets, (QStringList{"1", "10", "2"}));
    m_controller->toggleOrder();
    QCOMPARE(m_controller->orderCaption(), QStringLiteral("Satz Nr Ordnen"));
    sets.clear();
    for (int r = 0; r < m_controller->references()->rowCount(); ++r)
        sets << m_controller->references()->record(r).value(QStringLiteral("Satz Nr")).toString();
    // Unsorted, the rows come back in insertion order.
    QCOMPARE(sets, (QStringList{"2", "10", "1"}));
}

void tst_TestModuleController::takeReference()
{
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    addReference(m_module->db(), QStringLiteral("1"), QStringLiteral("Keramikendmaß"));
    m_controller->toggleOrder();
    QSignalSpy taken(m_controller.get(), &TestModuleController::referenceTaken);
    // While avoidDoubleClick is set, takeReference emits nothing.
    m_controller->setAvoidDoubleClick(true);
    m_controller->takeReference(0);
    QCOMPARE(taken.count(), 0);
    m_controller->setAvoidDoubleClick(false);
    m_controller->takeReference(0);
    QCOMPARE(taken.count(), 1);
    // The signal carries the set number as an integer, then the name and the nominal size.
    QCOMPARE(taken.first().at(0).toInt(), 1);
    QCOMPARE(taken.first().at(1).toString(), QStringLiteral("Keramikendmaß"));
    QCOMPARE(taken.first().at(2).toString(), QStringLiteral("41,3 + 131,4 mm"));
}

void tst_TestModuleController::importReferencesNumbersAfterExisting()
{
    const QString other = makeModule(QStringLiteral("Vorjahr.kbb"));
    {
        // The source is opened in its own block, so it is closed again before the import reads it.
        TestModule source;
        QCOMPARE(source.open(other, TestRegister::password()), TestModule::Open::Opened);
        for (int i = 1; i <= 6; ++i)
            addReference(source.db(), QString::number(i), QStringLiteral("Normal %1").arg(i));
    }
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    for (int i = 1; i <= 4; ++i)
        addReference(m_module->db(), QString::number(i), QStringLiteral("Eigen %1").arg(i));
    m_prompter.answerText(other);
    m_controller->importReferences();
    QVERIFY(m_prompter.messages().isEmpty());
    // Four of the module's own rows plus six imported rows.
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT COUNT(*) FROM Referenzliste")).toInt(), 10);
    // Imported references are numbered after the existing ones: with IDs 1 to 4 present, the six
    // new rows get 5 to 10.
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT MIN(ReferenzID) || '-' || MAX(ReferenzID) FROM Referenzliste "
                                                   "WHERE Bezeichnung LIKE 'Normal%'")).toString(),
             QStringLiteral("5-10"));
    // The other columns arrive as they were stored in the source.
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT [Messwerkzeug-Kennungen] FROM Referenzliste WHERE ReferenzID = 5")).toString(),
             QStringLiteral("TM;MS;"));
}

void tst_TestModuleController::importRefusesTheOpenModuleItself()
{
    const QString module = makeModule(QStringLiteral("M.kbb"));
    openWithDialog(module);
    addReference(m_module->db(), QStringLiteral("1"), QStringLiteral("Eigen"));
    // Choosing the open module's own file is refused with a message, and nothing is added.
    m_prompter.answerText(module);
    m_controller->importReferences();
    QVERIFY(m_prompter.lastMessage().startsWith(QStringLiteral("Das geöffnete Prüfmodul kann nicht in sich selbst importiert werden.")));
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT COUNT(*) FROM Referenzliste")).toInt(), 1);
    // Without an open module the import says so.
    m_controller->closeModule();
    m_prompter.clear();
    // With no module open, the record import answers with a message.
    m_controller->importRecords();
    QVERIFY(m_prompter.lastMessage().endsWith(QStringLiteral("aus einer anderen Prüfliste die Prüfdaten hinzufügen")));
}

void tst_TestModuleController::failedImportLeavesNothing()
{
    const QString other = makeModule(QStringLiteral("Quelle.kbb"));
    {
        TestModule source;
        QCOMPARE(source.open(other, TestRegister::password()), TestModule::Open::Opened);
        for (int i = 1; i <= 5; ++i)
            addRecord(source.db(), QStringLiteral("MS %1").arg(i), QStringLiteral("Freigegeben"));
    }
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    // The third row cannot be stored.
    QSqlQuery q(m_module->db());
    // The trigger aborts any insert once the table holds two rows, so the third imported record
    // fails after two have gone in.
    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON Kalibrierliste "
                                  "WHEN (SELECT COUNT(*) FROM Kalibrierliste) >= 2 BEGIN SELECT RAISE(ABORT, 'voll'); END")));
    m_prompter.answerText(other);
    m_controller->importRecords();
    // The first message describes the source before the import. Its first number matches the five
    // records, and in importRecordsByColumnName the second number falls to 4 for a four-column
    // source.
    QCOMPARE(m_prompter.messages().first(), QStringLiteral("5   65   65"));
    QVERIFY(m_prompter.lastMessage().startsWith(QStringLiteral("Fehler beim Import.")));
    // The failure also undoes the two records that were already stored.
    QCOMPARE(m_module->recordCount(), 0);
}

void tst_TestModuleController::importRefusesABadSource_data()
{
    QTest::addColumn<QString>("spoil"); // run on the source module
    QTest::addColumn<QString>("message");
    QTest::newRow("no reference table") << QStringLiteral("DROP TABLE Referenzliste")
                                        << QStringLiteral("Die gewählte Datei enthält keine Tabelle Referenzliste.");
    // SQLite's printf with %.31c repeats the character 31 times, one more than the column allows.
    QTest::newRow("text too long") << QStringLiteral("UPDATE Referenzliste SET Bezeichnung = printf('%.31c', 'x') WHERE [Satz Nr] = '2'")
                                   << QStringLiteral("ist für die Spalte Bezeichnung zu lang (höchstens 30 Zeichen).");
}

// A source the import cannot take whole ends it with a message; nothing arrives.
void tst_TestModuleController::importRefusesABadSource()
{
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    const QString other = makeModule(QStringLiteral("Quelle.kbb"));
    {
        TestModule source;
        QCOMPARE(source.open(other, TestRegister::password()), TestModule::Open::Opened);
        for (int i = 1; i <= 3; ++i)
            addReference(source.db(), QString::number(i), QStringLiteral("Normal %1").arg(i));
        QSqlQuery q(source.db());
        QVERIFY2(q.exec(spoil), qPrintable(q.lastError().text()));
    }
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    addReference(m_module->db(), QStringLiteral("1"), QStringLiteral("Eigen"));
    m_prompter.answerText(other);
    m_controller->importReferences();
    // Every refusal starts with the same text and ends with its own reason, and the target keeps
    // its one reference.
    QVERIFY(m_prompter.lastMessage().startsWith(QStringLiteral("Fehler beim Import.\n\nEs wurde nichts übernommen.")));
    QVERIFY2(m_prompter.lastMessage().endsWith(message), qPrintable(m_prompter.lastMessage()));
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT COUNT(*) FROM Referenzliste")).toInt(), 1);
}

void tst_TestModuleController::importKeepsAnUnsavedGridEdit()
{
    const QString other = makeModule(QStringLiteral("Quelle.kbb"));
    {
        TestModule source;
        QCOMPARE(source.open(other, TestRegister::password()), TestModule::Open::Opened);
        addReference(source.db(), QStringLiteral("1"), QStringLiteral("Normal"));
    }
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    addReference(m_module->db(), QStringLiteral("1"), QStringLiteral("Eigen"));
    m_controller->recordsChanged();
    QSqlTableModel *grid = m_controller->references();
    // The grid is selected and given an edit that has not been submitted yet.
    grid->select();
    QVERIFY(grid->setData(grid->index(0, grid->fieldIndex(QStringLiteral("Bezeichnung"))), QStringLiteral("Geändert")));
    QVERIFY(grid->isDirty());
    m_prompter.answerText(other);
    // The import runs while that edit is still pending.
    m_controller->importReferences();
    QVERIFY(m_prompter.messages().isEmpty());
    // The edit ends up stored, and the imported row is added beside it.
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT COUNT(*) FROM Referenzliste WHERE Bezeichnung = 'Geändert'")).toInt(), 1);
    QCOMPARE(scalar(m_module->db(), QStringLiteral("SELECT COUNT(*) FROM Referenzliste")).toInt(), 2);
}

void tst_TestModuleController::importRecordsByColumnName()
{
    // An older module whose table holds its columns in another order.
    const QString other = m_dir->filePath(QStringLiteral("Anders.kbb"));
    {
        QVERIFY(TestModuleFile::create(other, TestRegister::password(), {}).isEmpty());
        TestModule source;
        QCOMPARE(source.open(other, TestRegister::password()), TestModule::Open::Opened);
        QSqlQuery q(source.db());
        // The old table is moved aside and replaced by one with four columns in another order,
        // holding a single record with IDKB 7.
        QVERIFY(q.exec(QStringLiteral("ALTER TABLE Kalibrierliste RENAME TO alt")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Kalibrierliste (Ergebnis TEXT, IDKB INTEGER PRIMARY KEY, Kennung TEXT, "
                                      "Anwendername TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Kalibrierliste VALUES ('Freigegeben', 7, 'MS 0009', 'Jürgen Müller')")));
    }
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    addRecord(m_module->db(), QStringLiteral("MS 0001"), QStringLiteral("Freigegeben"));
    m_prompter.answerText(other);
    m_controller->importRecords();
    // One record from a four-column source.
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("1   4   65")});
    QSqlQuery q(m_module->db());
    // Columns are matched by name, so Ergebnis and Anwendername land in their own columns despite
    // the source's order.
    QVERIFY(q.exec(QStringLiteral("SELECT IDKB, Kennung, Ergebnis, Anwendername FROM Kalibrierliste WHERE Kennung = 'MS 0009'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2); // assigned anew
    QCOMPARE(q.value(2).toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Jürgen Müller"));
    QCOMPARE(m_controller->recordCount(), 2);
}

void tst_TestModuleController::afterStoreHook()
{
    QSignalSpy quick(m_controller.get(), &TestModuleController::quickSelectionRequested);
    // Without an open module, masterDataStored requests nothing.
    m_controller->masterDataStored();
    QCOMPARE(quick.count(), 0);
    openWithDialog(makeModule(QStringLiteral("M.kbb")));
    // With a module open it asks once for the quick selection and sets the updated text.
    m_controller->masterDataStored();
    QCOMPARE(quick.count(), 1);
    QCOMPARE(m_controller->updatedText(), QStringLiteral("UPDATET"));
}

// Runs every private slot under a QCoreApplication, with a fresh init and cleanup around each
// test.
QTEST_GUILESS_MAIN(tst_TestModuleController)
#include "tst_TestModuleController.moc"
