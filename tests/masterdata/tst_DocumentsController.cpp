/*
 * Runs DocumentsController against an opened register with no window. The prompter answers the
 * file chooser and the questions from queued replies. An opener callback records the URLs the
 * desktop would open. Each login goes through start, which builds a new controller on the
 * register's data and session, points its temporary folder into a fresh QTemporaryDir and shows
 * the panel. The seeded data holds one text document with identifier 24, and DokumenteInc at 24.
 * Helpers read the database directly and insert rows behind the controller's back, reloading and
 * selecting them so that the controller acts on them.
 */
#include "db/Sql.h"
#include "masterdata/DocumentTempFolder.h"
#include "masterdata/DocumentsController.h"
#include "support/OpenRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Answer = Prompter::Answer;
using Kind = Prompter::Kind;
using SubPanel = DocumentsController::SubPanel;

namespace {

// Reports success only if the file opened and every byte was written.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing file never matches non-empty
// expected content.
QByteArray content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small RTF document whose extracted text is two lines; used to compare both the stored bytes
// and the view.
const QByteArray kRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Pr\\'fcfanweisung\\par Schritt 1}");

} // namespace

// The documents panel without a window: adding, changing and deleting documents, the view, and
// opening a document with the desktop's program through the temporary folder.
class tst_DocumentsController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templateDocumentIsShown();
    void addStoresTheFileAsItIs();
    void addFailures_data();
    void addFailures();
    void changingOnlyTheDescriptionKeepsTheContent();
    void textChoiceReplacesTheContent();
    void changeOfAVanishedRow();
    void deleteAsksFirst();
    void openExternallyWritesUnderTheStoredName();
    void openExternallyStaysInTheFolder_data();
    void openExternallyStaysInTheFolder();
    void openExternallyFailures();
    void readOnlyLoginOpensButChangesNothing();

private:
    void start(const QString &name, const QString &password);
    QVariant value(const QString &sql, const QVariantList &values = {});
    int count() { return value(QStringLiteral("SELECT COUNT(*) FROM Dokumente")).toInt(); }
    int counter() { return value(QStringLiteral("SELECT DokumenteInc FROM Inc")).toInt(); }
    bool select(int id);
    int addDocument(const QString &path);
    void store(int id, const QString &fileName, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_files;
    QString m_temp;
    // URLs handed to the opener, in order; tests compare the whole list to prove exactly one
    // opening or none.
    QList<QUrl> m_opened;
    // What the opener returns; set to false to act as a desktop with no program for the file.
    bool m_openerSucceeds = true;
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<DocumentsController> m_documents;
};

// The register is opened here, once per test, while start only logs in, so the read-only test can
// reopen the register in another group before calling start again.
void tst_DocumentsController::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_temp = m_files->filePath(QStringLiteral("cache/Tempdatei"));
    m_opened.clear();
    m_openerSucceeds = true;
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    start(QStringLiteral("Admin"), QStringLiteral("lumpi"));
}

void tst_DocumentsController::start(const QString &name, const QString &password)
{
    QVERIFY(m_reg->logIn(name, password));
    // The controller is built after the login, and the opener replacement keeps openExternally
    // away from the real desktop.
    m_documents = std::make_unique<DocumentsController>(m_reg->data, m_reg->session, m_reg->prompter);
    m_documents->setTempFolder(m_temp);
    m_documents->setOpener([this](const QUrl &url) {
        m_opened << url;
        return m_openerSucceeds;
    });
    m_documents->showPanel();
}

// The controller goes first because it holds the register's data and session; the folder with its
// files goes last.
void tst_DocumentsController::cleanup()
{
    m_documents.reset();
    m_reg.reset();
    m_files.reset();
}

// Returns the first column of the first row, or an invalid QVariant if the query fails or finds no
// row.
QVariant tst_DocumentsController::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_reg->data.db());
    if (!Sql::exec(q, sql, values, "Test: lesen") || !q.next())
        return {};
    return q.value(0);
}

// Searches the model, not the table, so a row inserted directly must be loaded by reload before it
// can be selected.
bool tst_DocumentsController::select(int id)
{
    for (int r = 0; r < m_documents->model()->rowCount(); ++r)
        if (m_documents->model()->record(r).value(QStringLiteral("ID_Dokumente")).toInt() == id) {
            m_documents->setCurrentRow(r);
            return true;
        }
    return false;
}

// The chooser answer must be queued before startCreate, which asks for the file.
int tst_DocumentsController::addDocument(const QString &path)
{
    m_reg->prompter.answerText(path);
    m_documents->startCreate();
    m_documents->confirm();
    return m_documents->currentId();
}

// Inserts with a chosen identifier, bypassing the controller and the counter, then reloads the
// model and makes that row current.
void tst_DocumentsController::store(int id, const QString &fileName, const QByteArray &bytes)
{
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Dokumente (ID_Dokumente, Dokumentname, Dokumentdatei, Dokumentspeicher) "
                                     "VALUES (?, ?, ?, ?)"),
                      {id, QStringLiteral("Test"), fileName, bytes}, "Test: Dokument anlegen"));
    m_documents->reload();
    QVERIFY(select(id));
}

// Closing the data sets must hide the panel and empty both the model and the view.
void tst_DocumentsController::templateDocumentIsShown()
{
    QCOMPARE(m_documents->model()->rowCount(), 1);
    QCOMPARE(m_documents->currentId(), 24);
    QCOMPARE(m_documents->view().kind, DocumentText::Kind::Plain);
    QVERIFY(m_documents->view().text.startsWith(QStringLiteral("Messbalken\r\nVor jeder Messung")));
    // Closing the register closes the panel with its list and view.
    m_documents->showPanel();
    m_reg->data.closeDataSets();
    QVERIFY(!m_documents->panelVisible());
    QVERIFY(m_documents->view().text.isEmpty());
    QCOMPARE(m_documents->model()->rowCount(), 0);
}

// The file filter reaches the prompter as the detail of its first record, and the proposed
// description is the file name without its extension. Until confirm, the current row stays 24;
// confirming takes 25 from the counter and stores the bytes unchanged.
void tst_DocumentsController::addStoresTheFileAsItIs()
{
    const QString path = m_files->filePath(QStringLiteral("Prüfanweisung Bügelmessschraube.rtf"));
    QVERIFY(put(path, kRtf));
    m_reg->prompter.answerText(path);
    m_documents->startCreate();
    QCOMPARE(m_reg->prompter.records().first().detail, DocumentsController::fileFilter());
    QVERIFY(m_reg->prompter.records().first().detail.startsWith(QStringLiteral("Text |")));
    QCOMPARE(m_documents->subPanel(), SubPanel::Create);
    QCOMPARE(m_documents->fileName(), QStringLiteral("Prüfanweisung Bügelmessschraube.rtf"));
    QCOMPARE(m_documents->description(), QStringLiteral("Prüfanweisung Bügelmessschraube"));
    QCOMPARE(m_documents->currentId(), 24); // the view still shows the current row
    m_documents->setDescription(QStringLiteral("Bügelmessschraube"));
    m_documents->confirm();
    QCOMPARE(m_reg->prompter.messages(), QStringList());
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    QCOMPARE(counter(), 25);
    QCOMPARE(m_documents->currentId(), 25);
    QCOMPARE(value(QStringLiteral("SELECT Dokumentname FROM Dokumente WHERE ID_Dokumente = 25")).toString(),
             QStringLiteral("Bügelmessschraube"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = 25")).toString(),
             QStringLiteral("Prüfanweisung Bügelmessschraube.rtf"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 25")).toByteArray(), kRtf);
    QCOMPARE(m_documents->view().text, QStringLiteral("Prüfanweisung\nSchritt 1"));
}

// "counter" empties Inc so that no identifier can be taken; "row" puts a document at 25, the
// identifier the counter hands out next.
void tst_DocumentsController::addFailures_data()
{
    QTest::addColumn<QString>("breakWith");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no counter row") << "counter" << int(Kind::Error) << "FEHLER  BEIM INDEX ANLEGEN";
    QTest::newRow("identifier taken") << "row" << int(Kind::Warning) << "FEHLER BEIM TEXT - EINFÜGEN";
}

// In both cases one message of the expected kind appears, the sub panel closes and Neu.txt is not
// stored; with the identifier taken, the counter still reads 24 afterwards.
void tst_DocumentsController::addFailures()
{
    QFETCH(QString, breakWith);
    QFETCH(int, kind);
    QFETCH(QString, message);
    if (breakWith == QLatin1String("counter"))
        QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Inc")));
    else
        store(25, QStringLiteral("schon.txt"), "schon da");
    const QString path = m_files->filePath(QStringLiteral("Neu.txt"));
    QVERIFY(put(path, "neu"));
    m_reg->prompter.answerText(path);
    m_documents->startCreate();
    m_documents->confirm();
    QCOMPARE(m_reg->prompter.messages(), QStringList{message});
    QCOMPARE(int(m_reg->prompter.records().last().kind), kind);
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Dokumente WHERE Dokumentdatei = 'Neu.txt'")).toInt(), 0);
    if (breakWith == QLatin1String("row"))
        QCOMPARE(counter(), 24);
}

// Only the description and file name change; the stored bytes compare equal to those read before,
// and the counter is untouched.
void tst_DocumentsController::changingOnlyTheDescriptionKeepsTheContent()
{
    const QByteArray before = value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 24")).toByteArray();
    QVERIFY(!before.isEmpty());
    m_documents->startChange();
    QCOMPARE(m_documents->subPanel(), SubPanel::Change);
    QCOMPARE(m_documents->fileName(), QStringLiteral("Messbalken.txt"));
    QCOMPARE(m_documents->description(), QStringLiteral("Messbalken"));
    m_documents->setDescription(QStringLiteral("Messbalken lagern"));
    m_documents->setFileName(QStringLiteral("Messbalken lagern.txt"));
    m_documents->confirm();
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    QCOMPARE(value(QStringLiteral("SELECT Dokumentname FROM Dokumente WHERE ID_Dokumente = 24")).toString(),
             QStringLiteral("Messbalken lagern"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = 24")).toString(),
             QStringLiteral("Messbalken lagern.txt"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 24")).toByteArray(), before);
    QCOMPARE(counter(), 24);
}

// During a change, chooseFile puts the chosen file into the view at once, here a PDF shown as
// binary, before anything is stored.
void tst_DocumentsController::textChoiceReplacesTheContent()
{
    const QString path = m_files->filePath(QStringLiteral("Datenblatt.pdf"));
    const QByteArray pdf("%PDF-1.4\n\0\x01" "bin", 14);
    QVERIFY(put(path, pdf));
    m_documents->startChange();
    m_reg->prompter.answerText(path);
    m_documents->chooseFile();
    QCOMPARE(m_documents->fileName(), QStringLiteral("Datenblatt.pdf"));
    QCOMPARE(m_documents->description(), QStringLiteral("Datenblatt"));
    QCOMPARE(m_documents->view().kind, DocumentText::Kind::Binary); // the chosen file
    // "Abbrechen" shows the stored document again and stores nothing.
    m_documents->cancel();
    QCOMPARE(m_documents->view().kind, DocumentText::Kind::Plain);
    QCOMPARE(value(QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = 24")).toString(), QStringLiteral("Messbalken.txt"));

    m_documents->startChange();
    m_reg->prompter.answerText(path);
    m_documents->chooseFile();
    m_documents->confirm();
    QCOMPARE(value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 24")).toByteArray(), pdf);
    QCOMPARE(value(QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = 24")).toString(), QStringLiteral("Datenblatt.pdf"));
    QCOMPARE(m_documents->view().kind, DocumentText::Kind::Binary);
    QCOMPARE(m_documents->view().text, DocumentText::binaryNote());
}

// The row vanishes between startChange and confirm, so the update finds nothing and a warning is
// shown.
void tst_DocumentsController::changeOfAVanishedRow()
{
    m_documents->startChange();
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Dokumente")));
    m_documents->confirm();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("FEHLER BEIM TEXT - ÄNDERN")});
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
}

// No keeps the document; Yes deletes it and clears the current row and the view. Document 30 is
// then deleted behind the controller while it is still selected, so after the Yes the delete fails
// with an error.
void tst_DocumentsController::deleteAsksFirst()
{
    m_reg->prompter.answer(Answer::No);
    m_documents->remove();
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Möchten Sie das Textdokument wirklich löschen"));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(m_reg->prompter.records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(count(), 1);
    m_reg->prompter.answer(Answer::Yes);
    m_documents->remove();
    QCOMPARE(count(), 0);
    QCOMPARE(m_documents->currentId(), -1);
    QCOMPARE(m_documents->view().text, QString());

    // Deleted elsewhere in the meantime: "Fehler beim löschen".
    store(30, QStringLiteral("a.txt"), "a");
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Dokumente")));
    m_reg->prompter.clear();
    m_reg->prompter.answer(Answer::Yes);
    m_documents->remove();
    QCOMPARE(m_reg->prompter.messages(),
             (QStringList{QStringLiteral("Möchten Sie das Textdokument wirklich löschen"), QStringLiteral("Fehler beim löschen")}));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
}

// Alt.txt is written by a separate DocumentTempFolder on the same path, yet openExternally removes
// it while keeping Eigenes.odt and the warning file. So files written through another folder
// object on that path also count as the program's.
void tst_DocumentsController::openExternallyWritesUnderTheStoredName()
{
    store(40, QStringLiteral("Prüfanweisung.rtf"), kRtf);
    // What an earlier opening left: the warning file, a file this program wrote, a file of
    // another program.
    DocumentTempFolder folder(m_temp);
    QString error;
    QVERIFY(folder.ensure(&error));
    const auto earlier = folder.write(QStringLiteral("Alt.txt"), "alt", &error);
    QVERIFY(earlier);
    const QString foreign = QDir(m_temp).filePath(QStringLiteral("Eigenes.odt"));
    QVERIFY(put(foreign, "eigenes"));

    m_documents->openExternally();
    QVERIFY(m_reg->prompter.records().isEmpty());
    const QString written = QDir(m_temp).filePath(QStringLiteral("Prüfanweisung.rtf"));
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(written)});
    QCOMPARE(content(written), kRtf);
    QVERIFY(!QFileInfo::exists(*earlier));
    QCOMPARE(content(foreign), QByteArray("eigenes"));
    QVERIFY(QFileInfo::exists(QDir(m_temp).filePath(DocumentTempFolder::warningFileName())));
}

// Stored names with paths in either separator style, or absolute ones, are written under their
// last component inside the folder.
void tst_DocumentsController::openExternallyStaysInTheFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("up and out") << "../../Startup/evil.rtf" << "evil.rtf";
    QTest::newRow("up and out, Windows") << "..\\..\\evil.bat" << "evil.bat";
    QTest::newRow("absolute") << "/tmp/absolut.txt" << "absolut.txt";
}

// Besides the written path, the cache folder one level up must hold no files, so nothing landed
// outside.
void tst_DocumentsController::openExternallyStaysInTheFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    store(41, stored, "x");
    m_documents->openExternally();
    QVERIFY(m_reg->prompter.records().isEmpty());
    const QString path = QDir(m_temp).filePath(written);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(content(path), QByteArray("x"));
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_temp).absoluteFilePath());
    QCOMPARE(QDir(m_files->filePath(QStringLiteral("cache"))).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void tst_DocumentsController::openExternallyFailures()
{
    // No usable name: nothing written, nothing opened.
    store(42, QStringLiteral(".."), "x");
    m_documents->openExternally();
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Das Dokument hat keinen gültigen Dateinamen")));
    QVERIFY(m_opened.isEmpty());

    // The folder cannot be made: a file stands in its way.
    QVERIFY(QDir().mkpath(m_files->filePath(QStringLiteral("cache"))));
    QVERIFY(put(m_temp, "im Weg"));
    store(43, QStringLiteral("a.txt"), "a");
    m_reg->prompter.clear();
    m_documents->openExternally();
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.lastMessage().contains(QStringLiteral("kein Ordner")));
    QVERIFY(m_opened.isEmpty());

    // The desktop has no program for it.
    QVERIFY(QFile::remove(m_temp));
    m_openerSucceeds = false;
    m_reg->prompter.clear();
    m_documents->openExternally();
    // The opener is still called once, and its false result leads to the single message.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.lastMessage().contains(QStringLiteral("kein Programm")));
}

// The register is closed and reopened in the Direct group before the read-only login, and start
// then builds a new controller for that login.
void tst_DocumentsController::readOnlyLoginOpensButChangesNothing()
{
    m_documents.reset();
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    start(QStringLiteral("Gast"), QStringLiteral("gast"));
    QVERIFY(!m_documents->canChange());
    // No chooser and no question: the prompter fails on any call.
    m_documents->startCreate();
    m_documents->startChange();
    m_documents->remove();
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(count(), 1);
    m_documents->openExternally();
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(QDir(m_temp).filePath(QStringLiteral("Messbalken.txt")))});
}

QTEST_GUILESS_MAIN(tst_DocumentsController)
#include "tst_DocumentsController.moc"
