#include "db/Sql.h"
#include "masterdata/DocumentTempFolder.h"
#include "masterdata/DocumentsController.h"
#include "masterdata/PicturesController.h"
#include "masterdata/StoredFileStore.h"
#include "support/FileConditions.h"
#include "support/OpenRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Answer = Prompter::Answer;
using Kind = Prompter::Kind;
using Format = PicturesController::Format;
using SubPanel = StoredFilesController::SubPanel;

namespace {

// References to the two shared kind descriptors, used where a test needs a kind's table, counter
// or placeholder without going through a controller.
const StoredFileKind &Pictures = StoredFileKind::pictures();
const StoredFileKind &Documents = StoredFileKind::documents();


// An RTF document that serves as stored content. Its bytes must come back unchanged from the
// Dokumentspeicher column, and its rendered text is compared to plain text after adding.
const QByteArray kRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Pr\\'fcfanweisung\\par Schritt 1}");

} // namespace

// The panels "Bildinfo" and "Dokumente/Daten" without a window: adding, changing and deleting
// pictures and documents, the views, the clipboard, the placeholder "Ohne Bild", opening a
// document with the desktop's program through the temporary folder, and what both kinds share:
// following the register and read-only logins.
class tst_StoredFilesController : public QObject {
    Q_OBJECT
private slots:
    // Runs once: writes the two JPEG inputs that every test reuses.
    void initTestCase();
    // Runs before each test: fresh files directory, fresh register and an Admin login.
    void init();
    // Runs after each test and tears down in dependency order.
    void cleanup();

    // Both kinds.
    void closingTheRegisterClosesThePanel_data() { bothKinds(); }
    // Adds a file, closes and reopens the register's data sets, and checks that the panel is
    // emptied and stays hidden.
    void closingTheRegisterClosesThePanel();
    void readOnlyLoginChangesNothing_data() { bothKinds(); }
    // Logs in again as a guest and checks that no command asks anything or changes a count.
    void readOnlyLoginChangesNothing();

    // Pictures.
    void addStoresThePreparedPicture_data();
    // Data-driven: one row per input size and Format, giving the expected stored size and whether
    // the bytes are kept as they are.
    void addStoresThePreparedPicture();
    void addingANonJpegStoresNothing();
    void addingWhenTheRowCannotBeStoredLeavesTheCounter();
    void cancelledChooserChangesNothing();
    void placeholderIsUntouchable();
    void replaceAsksFirst();
    void replaceWithANonJpegKeepsTheSubPanel();
    void pictureDeleteAsksFirst();
    void viewFollowsTheList();
    void copyToClipboard();

    // Documents.
    void templateDocumentIsShown();
    void addStoresTheFileAsItIs();
    void addFailures_data();
    void addFailures();
    void changingOnlyTheDescriptionKeepsTheContent();
    void textChoiceReplacesTheContent();
    void changeOfAVanishedRow();
    void documentDeleteAsksFirst();
    void openExternallyWritesUnderTheStoredName();
    void openExternallyStaysInTheFolder_data();
    void openExternallyStaysInTheFolder();
    void openExternallyFailures();

private:
    // The data of a case run for pictures and for documents: the column "kind".
    static void bothKinds();
    void logIn(const QString &name, const QString &password);
    QString jpeg(const QString &name, int width, int height);
    QVariant value(const QString &sql, const QVariantList &values = {});
    // Counts all rows of the kind's table. The picture table always includes the placeholder row
    // 0, so it reads 1 when no picture has been added.
    int count(const StoredFileKind &kind) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + kind.table).toInt(); }
    int counter(const StoredFileKind &kind)
    {
        // Reads the kind's column in the Inc table, which holds the last identifier handed out. It
        // starts at 0 for pictures and at 24 for documents in these tests.
        return value(QStringLiteral("SELECT %1 FROM Inc").arg(IdCounter::column(kind.counter))).toInt();
    }
    StoredFilesController &controller(const QString &kind);
    static bool select(StoredFilesController &files, int id);
    bool select(int id) { return select(*m_pictures, id); }
    // The view shows a file.
    bool shows(const StoredFilesController &files) const;
    // Adds a row through the panel; returns its identifier or -1.
    int addFile(StoredFilesController &files);
    int addPicture(const QString &file, const QString &description = {});
    int addDocument(const QString &path);
    void storeDocument(int id, const QString &fileName, const QByteArray &bytes);

    // Holds the generated JPEGs for the whole run; unlike m_files it is not recreated per test.
    QTemporaryDir m_pictureFiles;
    // Paths of the 4000 x 3000 and 640 x 480 JPEGs, or empty if writing failed.
    QString m_wide, m_small;
    // Per-test directory for document inputs and the temporary folder; recreated in init and
    // removed in cleanup.
    std::unique_ptr<QTemporaryDir> m_files;
    // Path of the document temporary folder inside m_files. init does not create it, so the
    // controller or the test must create it.
    QString m_temp;
    QList<QUrl> m_opened;
    bool m_openerSucceeds = true;
    // The open register, giving access to data, session, prompter and the register controller.
    std::unique_ptr<OpenRegister> m_reg;
    // Rebuilt on each logIn so that they use the session of the current login.
    std::unique_ptr<PicturesController> m_pictures;
    std::unique_ptr<DocumentsController> m_documents;
};

// Writes a solid-coloured RGB32 image as a JPEG at quality 90 into m_pictureFiles. Returns its
// path, or an empty string when writing fails, which initTestCase then rejects.
QString tst_StoredFilesController::jpeg(const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 40));
    const QString path = m_pictureFiles.filePath(name);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image) ? path : QString();
}

void tst_StoredFilesController::initTestCase()
{
    QVERIFY(m_pictureFiles.isValid());
    // 4000 x 3000 is above the 650-pixel limit, so Max650 must shrink this file. The 640 x 480
    // file fits and is stored as it is.
    m_wide = jpeg(QStringLiteral("Bügelmessschraube.jpg"), 4000, 3000);
    m_small = jpeg(QStringLiteral("Messuhr.jpeg"), 640, 480);
    QVERIFY(!m_wide.isEmpty() && !m_small.isEmpty());
}

void tst_StoredFilesController::init()
{
    // A new directory per test, so document files and the temporary folder never carry over
    // between tests.
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_temp = m_files->filePath(QStringLiteral("cache/Tempdatei"));
    m_opened.clear();
    // Reset because openExternallyFailures turns it off.
    m_openerSucceeds = true;
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    // Every test starts logged in as Admin with the picture panel shown.
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
}

void tst_StoredFilesController::logIn(const QString &name, const QString &password)
{
    QVERIFY(m_reg->logIn(name, password));
    // Both controllers are created only after a successful login, from the register's data,
    // session and prompter.
    m_pictures = std::make_unique<PicturesController>(m_reg->data, m_reg->session, m_reg->prompter);
    m_pictures->showPanel();
    m_documents = std::make_unique<DocumentsController>(m_reg->data, m_reg->session, m_reg->prompter);
    // Points the document controller at the per-test temporary folder, so that openExternally
    // writes only inside m_files.
    m_documents->setTempFolder(m_temp);
    // Instead of launching a desktop program, the opener records the URL and reports
    // m_openerSucceeds.
    m_documents->setOpener([this](const QUrl &url) {
        m_opened << url;
        return m_openerSucceeds;
    });
    m_documents->showPanel();
}

void tst_StoredFilesController::cleanup()
{
    // The controllers are destroyed before the register that supplied their data, session and
    // prompter, and the files directory last.
    m_pictures.reset();
    m_documents.reset();
    m_reg.reset();
    m_files.reset();
}

// Runs the query with bound values and returns column 0 of the first row. On failure or an empty
// result it returns an invalid QVariant, which toInt turns into 0 and toString into an empty
// string.
QVariant tst_StoredFilesController::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_reg->data.db());
    if (!Sql::exec(q, sql, values, "Test: lesen") || !q.next())
        return {};
    return q.value(0);
}

StoredFilesController &tst_StoredFilesController::controller(const QString &kind)
{
    // Maps the data column "kind"; any other text selects the document controller.
    if (kind == QLatin1String("pictures"))
        return *m_pictures;
    return *m_documents;
}

bool tst_StoredFilesController::select(StoredFilesController &files, int id)
{
    // Scans the model for the row whose key column equals id and makes it current. Returns false
    // when the model lacks the row, for example before a reload.
    for (int r = 0; r < files.model()->rowCount(); ++r)
        if (files.model()->record(r).value(files.kind().key).toInt() == id) {
            files.setCurrentRow(r);
            return true;
        }
    return false;
}

bool tst_StoredFilesController::shows(const StoredFilesController &files) const
{
    // Pictures report a visible view directly. For documents, a non-empty view text counts as
    // showing.
    if (&files == m_pictures.get())
        return m_pictures->viewVisible();
    return !m_documents->view().text.isEmpty();
}

int tst_StoredFilesController::addFile(StoredFilesController &files)
{
    // Pictures use the small JPEG. Documents get a two-line text file written first, and -1 is
    // returned if the write fails.
    if (&files == m_pictures.get())
        return addPicture(m_small);
    const QString path = m_files->filePath(QStringLiteral("Prüfablauf.txt"));
    return writeBytes(path, "Schritt 1\nSchritt 2\n") ? addDocument(path) : -1;
}

// "Bild  anlegen" with a file and "O K"; returns the new identifier or -1.
int tst_StoredFilesController::addPicture(const QString &file, const QString &description)
{
    // Queued first, because startCreate opens the file chooser immediately and takes this path as
    // its answer.
    m_reg->prompter.answerText(file);
    m_pictures->startCreate();
    // A null description keeps the one proposed from the file name; an empty but non-null one
    // would overwrite it.
    if (!description.isNull())
        m_pictures->setDescription(description);
    m_pictures->confirm();
    return m_pictures->currentId();
}

int tst_StoredFilesController::addDocument(const QString &path)
{
    // The chooser answer must be queued before startCreate, which asks for the file at once.
    m_reg->prompter.answerText(path);
    m_documents->startCreate();
    m_documents->confirm();
    return m_documents->currentId();
}

// Inserts a document row directly with SQL, bypassing the controller and its counter. It then
// reloads the model and makes the row current, so later calls act on it.
void tst_StoredFilesController::storeDocument(int id, const QString &fileName, const QByteArray &bytes)
{
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Dokumente (ID_Dokumente, Dokumentname, Dokumentdatei, Dokumentspeicher) "
                                     "VALUES (?, ?, ?, ?)"),
                      {id, QStringLiteral("Test"), fileName, bytes}, "Test: Dokument anlegen"));
    m_documents->reload();
    QVERIFY(select(*m_documents, id));
}

// ---- both kinds ----

void tst_StoredFilesController::bothKinds()
{
    // Row names are also the values that controller() maps to a controller.
    QTest::addColumn<QString>("kind");
    QTest::newRow("pictures") << "pictures";
    QTest::newRow("documents") << "documents";
}

void tst_StoredFilesController::closingTheRegisterClosesThePanel()
{
    QFETCH(QString, kind);
    StoredFilesController &files = controller(kind);
    // Adding a file makes sure the view has something to show before the register closes.
    QVERIFY(addFile(files) >= 0);
    QVERIFY(shows(files));
    // Closing the register closes the panel with its list and view.
    m_reg->data.closeDataSets();
    QVERIFY(!files.panelVisible());
    QVERIFY(!shows(files));
    QCOMPARE(files.model()->rowCount(), 0);
    QCOMPARE(files.currentId(), -1);
    // Opened again, the list is read again; the panel shows only when asked.
    QVERIFY(m_reg->data.openDataSets());
    // After reopening, the model matches the table again and the first row is current.
    QCOMPARE(files.model()->rowCount(), count(files.kind()));
    QVERIFY(files.currentRow() == 0);
    QVERIFY(!files.panelVisible());
    QVERIFY(m_reg->prompter.messages().isEmpty());
}

void tst_StoredFilesController::readOnlyLoginChangesNothing()
{
    QFETCH(QString, kind);
    const int id = addFile(controller(kind));
    QVERIFY(id >= 0);
    const StoredFileKind &files = controller(kind).kind();
    const int rows = count(files);
    const int numbers = counter(files);
    // The controllers go before the register controller closes, and logIn rebuilds them for the
    // guest session.
    m_pictures.reset();
    m_documents.reset();
    m_reg->controller.close();
    // Reopens the register in the Direct group so that a second login can take place on the same
    // data.
    m_reg->controller.open(RegisterController::Group::Direct);
    // Drops the records of the earlier add, so the empty-records check below covers only the
    // guest's commands.
    m_reg->prompter.clear();
    logIn(QStringLiteral("Gast"), QStringLiteral("gast"));
    StoredFilesController &c = controller(kind);
    QVERIFY(!c.canChange());
    QVERIFY(select(c, id));
    // No chooser and no question: the prompter fails on any call.
    c.startCreate();
    c.startChange();
    c.remove();
    // None of the three commands opened a sub-panel.
    QCOMPARE(c.subPanel(), SubPanel::None);
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(count(files), rows);
    QCOMPARE(counter(files), numbers);
    QVERIFY(shows(c)); // looking is allowed
    if (&c == m_documents.get()) { // and so is opening a document outside
        m_documents->openExternally();
        // The guest still gets the file written under its stored name and passed to the opener.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(QDir(m_temp).filePath(QStringLiteral("Prüfablauf.txt")))});
    }
}

// ---- pictures ----

void tst_StoredFilesController::addStoresThePreparedPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("unchanged");
    // 4000 x 3000 scaled to a 650-pixel width gives 3000 * 650 / 4000 = 487.5, stored as 488 high,
    // and the bytes differ from the file.
    QTest::newRow("4000 x 3000 reduced") << "wide" << int(Format::Max650) << QSize(650, 488) << false;
    // 640 x 480 already fits within 650, so the file's own bytes are stored and compared equal
    // below.
    QTest::newRow("640 x 480 as it is") << "small" << int(Format::Max650) << QSize(640, 480) << true;
    // Format::Original stores the large file's bytes unchanged.
    QTest::newRow("4000 x 3000 in its original format") << "wide" << int(Format::Original) << QSize(4000, 3000) << true;
}

void tst_StoredFilesController::addStoresThePreparedPicture()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QSize, stored);
    QFETCH(bool, unchanged);
    const QString path = file == QLatin1String("wide") ? m_wide : m_small;
    m_pictures->setFormat(Format(format));
    m_reg->prompter.answerText(path);
    m_pictures->startCreate();
    // The first record is the file chooser, with its title and the controller's file filter.
    QCOMPARE(m_reg->prompter.records().first().text, QStringLiteral("Bild auswählen"));
    QCOMPARE(m_reg->prompter.records().first().detail, PicturesController::fileFilter());
    QCOMPARE(m_pictures->subPanel(), SubPanel::Create);
    QCOMPARE(m_pictures->fileName(), QFileInfo(path).fileName());
    // The expected descriptions are the file names with their last four characters cut:
    // "Messuhr.jpeg" gives "Messuhr.", with the dot kept.
    const QString description = file == QLatin1String("wide") ? QStringLiteral("Bügelmessschraube") : QStringLiteral("Messuhr.");
    QCOMPARE(m_pictures->description(), description);
    // Before confirming, the view already shows the chosen file.
    QVERIFY(m_pictures->viewVisible()); // the chosen file
    m_pictures->confirm();

    // Confirming raised no message, so the chooser was the only record.
    QCOMPARE(m_reg->prompter.messages(), QStringList());
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(m_pictures->buffer().isEmpty());
    // The counter moves from 0 to 1 and the new row takes that identifier.
    QCOMPARE(counter(Pictures), 1);
    QCOMPARE(m_pictures->currentId(), 1);
    QCOMPARE(m_pictures->currentName(), description);
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 1")).toString(), description);
    QCOMPARE(value(QStringLiteral("SELECT Dateiname FROM Bilder WHERE ID_Bilder = 1")).toString(), QFileInfo(path).fileName());
    const QByteArray bytes = value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray();
    // The stored bytes are decoded as JPEG to check their size against the expected one.
    QCOMPARE(QImage::fromData(bytes, "JPEG").size(), stored);
    QCOMPARE(bytes == readBytes(path), unchanged);
    QVERIFY(m_pictures->viewVisible()); // the new picture
}

void tst_StoredFilesController::addingANonJpegStoresNothing()
{
    // PNG content saved under a .jpg name, so only the decoded format marks it as non-JPEG.
    const QString png = m_pictureFiles.filePath(QStringLiteral("Bildschirm.jpg"));
    QVERIFY(QImage(m_small).save(png, "PNG"));
    m_reg->prompter.answerText(png);
    m_pictures->startCreate();
    m_pictures->confirm();
    // Two records: the chooser, then an error with an empty text. The count and counter show that
    // nothing was stored and no identifier was taken.
    QCOMPARE(m_reg->prompter.records().size(), 2);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    QCOMPARE(m_reg->prompter.records().last().text, QString());
    QCOMPARE(count(Pictures), 1);
    QCOMPARE(counter(Pictures), 0);
    QCOMPARE(m_pictures->subPanel(), SubPanel::None); // "Bild neu anlegen" closes
    QVERIFY(m_pictures->buffer().isEmpty());
}

void tst_StoredFilesController::addingWhenTheRowCannotBeStoredLeavesTheCounter()
{
    // A row already holds the identifier the counter hands out next.
    QSqlQuery q(m_reg->data.db());
    // The picture counter stands at 0, so the next add tries identifier 1, which this row already
    // holds.
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bildname, Dateiname) VALUES (1, 'Fremd', 'fremd.jpg')"), "Test"));
    m_reg->prompter.answerText(m_small);
    m_pictures->startCreate();
    m_pictures->confirm();
    QCOMPARE(m_reg->prompter.records().size(), 2);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    // The error carries the database engine's text, not a fixed message.
    QVERIFY(!m_reg->prompter.lastMessage().isEmpty()); // the engine's own words
    // The failed insert leaves the counter at 0, and the other row is left as it was.
    QCOMPARE(counter(Pictures), 0);
    QCOMPARE(count(Pictures), 2);
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 1")).toString(), QStringLiteral("Fremd"));
}

void tst_StoredFilesController::cancelledChooserChangesNothing()
{
    // A nullopt answer means the chooser was cancelled, so no sub-panel opens.
    m_reg->prompter.answerText(std::nullopt);
    m_pictures->startCreate();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(select(0));
    m_reg->prompter.answerText(m_small);
    // This time a file is chosen but the sub-panel is then cancelled; the count stays at the
    // placeholder alone and the counter at 0.
    m_pictures->startCreate();
    m_pictures->cancel();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QCOMPARE(count(Pictures), 1);
    QCOMPARE(counter(Pictures), 0);
    QVERIFY(m_pictures->buffer().isEmpty());
}

void tst_StoredFilesController::placeholderIsUntouchable()
{
    QVERIFY(select(0));
    // Row 0 is the placeholder, named as the kind says, with no picture to show.
    QCOMPARE(m_pictures->currentName(), Pictures.placeholder);
    QVERIFY(!m_pictures->viewVisible());
    // Neither command asks anything (the prompter fails on any call) nor changes the row.
    m_pictures->startReplace();
    m_pictures->remove();
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    // The store refuses too.
    const StoredFileStore store(m_reg->data.db(), Pictures);
    QVERIFY(!store.update(0, QStringLiteral("Neu"), QStringLiteral("neu.jpg"), readBytes(m_small)));
    QVERIFY(!store.remove(0));
    // Row 0 keeps its name "Ohne Bild" and a null picture.
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 0")).toString(), QStringLiteral("Ohne Bild"));
    QVERIFY(value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 0")).isNull());
    QCOMPARE(count(Pictures), 1);
}

void tst_StoredFilesController::replaceAsksFirst()
{
    QCOMPARE(addPicture(m_small), 1);
    // The stored bytes before replacing, to prove below that a "No" answer writes nothing.
    const QByteArray before = value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray();
    m_reg->prompter.clear();

    m_reg->prompter.answerText(m_wide);
    m_pictures->startReplace();
    QCOMPARE(m_pictures->subPanel(), SubPanel::Change);
    // While the change sub-panel is open, the list is disabled so the current row cannot move.
    QVERIFY(!m_pictures->listEnabled());
    QCOMPARE(m_pictures->fileName(), QFileInfo(m_wide).fileName());
    QCOMPARE(m_pictures->description(), QStringLiteral("Bügelmessschraube"));
    // The view shows the picture prepared for storage: 4000 wide reduced to 650.
    QCOMPARE(m_pictures->view().width(), 650); // the prepared picture
    QVERIFY(m_pictures->buffer().isEmpty());

    // "Nein": nothing stored, the sub-panel stays.
    m_reg->prompter.answer(Answer::No);
    m_pictures->confirm();
    QCOMPARE(m_reg->prompter.records().last().text, PicturesController::replaceQuestion());
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(m_reg->prompter.records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_pictures->subPanel(), SubPanel::Change);
    QVERIFY(value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray() == before);

    // "Ja": description, file name and picture replaced, the identifier kept.
    m_pictures->setDescription(QStringLiteral("Bügelmessschraube 0-25 mm lang"));
    m_reg->prompter.answer(Answer::Yes);
    m_pictures->confirm();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(m_pictures->listEnabled());
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 1")).toString(),
             QStringLiteral("Bügelmessschraube 0-25 m")); // 24 characters
    QCOMPARE(value(QStringLiteral("SELECT Dateiname FROM Bilder WHERE ID_Bilder = 1")).toString(), QFileInfo(m_wide).fileName());
    QCOMPARE(QImage::fromData(value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray()).size(),
             QSize(650, 488));
    // Replacing keeps identifier 1, so the count stays at 2 and the counter at 1.
    QCOMPARE(count(Pictures), 2);
    QCOMPARE(counter(Pictures), 1);

    // The row vanished meanwhile: "Fehler beim erstellen !".
    m_reg->prompter.answerText(m_small);
    m_pictures->startReplace();
    QSqlQuery q(m_reg->data.db());
    // The row is deleted behind the controller's back after startReplace, so the confirmed update
    // finds nothing to change.
    QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Bilder WHERE ID_Bilder = 1"), "Test"));
    m_reg->prompter.answer(Answer::Yes);
    m_pictures->confirm();
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Fehler beim erstellen !"));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
}

void tst_StoredFilesController::replaceWithANonJpegKeepsTheSubPanel()
{
    QCOMPARE(addPicture(m_small), 1);
    m_reg->prompter.clear();
    const QString png = m_pictureFiles.filePath(QStringLiteral("Falsch.jpg"));
    QVERIFY(QImage(m_small).save(png, "PNG"));
    m_reg->prompter.answerText(png);
    m_pictures->startReplace();
    // Choosing the PNG already reports once with an empty text, but the change sub-panel stays
    // open.
    QCOMPARE(m_reg->prompter.messages(), QStringList{QString()});
    QCOMPARE(m_pictures->subPanel(), SubPanel::Change);
    m_pictures->confirm();
    // Confirming repeats the empty report and adds the refusal, while the stored bytes stay those
    // of the small file.
    QCOMPARE(m_reg->prompter.messages(), (QStringList{QString(), QString(), QStringLiteral("Kann das Bild nicht erstellen")}));
    QCOMPARE(m_pictures->subPanel(), SubPanel::Change);
    QVERIFY(value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray() == readBytes(m_small));
    // Only cancel closes the sub-panel and enables the list again.
    m_pictures->cancel();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(m_pictures->listEnabled());
}

void tst_StoredFilesController::pictureDeleteAsksFirst()
{
    QCOMPARE(addPicture(m_small), 1);
    m_reg->prompter.clear();
    m_reg->prompter.answer(Answer::No);
    // The queued No declines the delete question, so the count stays at 2.
    m_pictures->remove();
    QCOMPARE(m_reg->prompter.lastMessage(), PicturesController::deleteQuestion());
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(count(Pictures), 2);
    m_reg->prompter.answer(Answer::Yes);
    m_pictures->remove();
    QCOMPARE(count(Pictures), 1);
    QCOMPARE(m_pictures->model()->rowCount(), 1);
    // The counter never hands the number out again.
    QCOMPARE(addPicture(m_small), 2);
}

void tst_StoredFilesController::viewFollowsTheList()
{
    // The description "A Messuhr" makes the row sort before the placeholder in the order checked
    // below.
    QCOMPARE(addPicture(m_small, QStringLiteral("A Messuhr")), 1);
    QVERIFY(m_pictures->viewVisible());
    QCOMPARE(m_pictures->view().size(), QSize(640, 480));
    // Selecting the placeholder hides the view and disables copying.
    QVERIFY(select(0));
    QVERIFY(!m_pictures->viewVisible());
    QVERIFY(!m_pictures->copyEnabled());
    QVERIFY(select(1));
    QVERIFY(m_pictures->viewVisible());
    // Closed, the panel shows nothing; "Bilder" shows the current picture again.
    m_pictures->closePanel();
    QVERIFY(!m_pictures->panelVisible());
    QVERIFY(select(0));
    QVERIFY(select(1));
    QVERIFY(!m_pictures->viewVisible());
    m_pictures->showPanel();
    QVERIFY(m_pictures->viewVisible());
    // The list is in German order of the descriptions.
    QCOMPARE(addPicture(m_small, QStringLiteral("Ölkanne")), 2);
    QCOMPARE(addPicture(m_small, QStringLiteral("Zange")), 3);
    QStringList names;
    for (int r = 0; r < m_pictures->model()->rowCount(); ++r)
        names << m_pictures->model()->record(r).value(QStringLiteral("Bildname")).toString();
    // German collation puts "Ölkanne" after "Ohne Bild" and before "Zange".
    QCOMPARE(names, (QStringList{"A Messuhr", "Ohne Bild", "Ölkanne", "Zange"}));
}

void tst_StoredFilesController::copyToClipboard()
{
    QImage copied;
    // The callback replaces the system clipboard and keeps the copied image for the check.
    m_pictures->setClipboard([&copied](const QImage &image) { copied = image; });
    QCOMPARE(addPicture(m_small), 1);
    m_reg->prompter.clear();
    m_pictures->copyToClipboard();
    QCOMPARE(copied.size(), QSize(640, 480));
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Information);
    // The information message states the copied picture's size, here 640 X 480.
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Das Bild ist in die Zwischenablage.\n\nBildformat 640 X 480\n\n\n"
                                                           "Sie können jetzt das Bild in eine andere Anwendung einfügen."));
}

// ---- documents ----

void tst_StoredFilesController::templateDocumentIsShown()
{
    // A fresh register holds one document, the template with identifier 24, shown as plain text.
    QCOMPARE(m_documents->model()->rowCount(), 1);
    QCOMPARE(m_documents->currentId(), 24);
    QCOMPARE(m_documents->view().kind, DocumentText::Kind::Plain);
    QVERIFY(m_documents->view().text.startsWith(QStringLiteral("Messbalken\r\nVor jeder Messung")));
}

void tst_StoredFilesController::addStoresTheFileAsItIs()
{
    const QString path = m_files->filePath(QStringLiteral("Prüfanweisung Bügelmessschraube.rtf"));
    QVERIFY(writeBytes(path, kRtf));
    m_reg->prompter.answerText(path);
    m_documents->startCreate();
    QCOMPARE(m_reg->prompter.records().first().detail, DocumentsController::fileFilter());
    // The document chooser's filter starts with the text entry.
    QVERIFY(m_reg->prompter.records().first().detail.startsWith(QStringLiteral("Text |")));
    QCOMPARE(m_documents->subPanel(), SubPanel::Create);
    QCOMPARE(m_documents->fileName(), QStringLiteral("Prüfanweisung Bügelmessschraube.rtf"));
    QCOMPARE(m_documents->description(), QStringLiteral("Prüfanweisung Bügelmessschraube"));
    // While the create sub-panel is open, the list keeps the template row as current.
    QCOMPARE(m_documents->currentId(), 24); // the view still shows the current row
    m_documents->setDescription(QStringLiteral("Bügelmessschraube"));
    m_documents->confirm();
    QCOMPARE(m_reg->prompter.messages(), QStringList());
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    // The document counter moves from 24 to 25, and the new row takes 25.
    QCOMPARE(counter(Documents), 25);
    QCOMPARE(m_documents->currentId(), 25);
    QCOMPARE(value(QStringLiteral("SELECT Dokumentname FROM Dokumente WHERE ID_Dokumente = 25")).toString(),
             QStringLiteral("Bügelmessschraube"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = 25")).toString(),
             QStringLiteral("Prüfanweisung Bügelmessschraube.rtf"));
    // The file's bytes are stored unchanged, not converted.
    QCOMPARE(value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 25")).toByteArray(), kRtf);
    // The view shows the RTF rendered as plain text, not the raw markup.
    QCOMPARE(m_documents->view().text, QStringLiteral("Prüfanweisung\nSchritt 1"));
}

void tst_StoredFilesController::addFailures_data()
{
    QTest::addColumn<QString>("breakWith");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // With no counter row, no identifier can be handed out, and an error is shown.
    QTest::newRow("no counter row") << "counter" << int(Kind::Error) << "FEHLER  BEIM INDEX ANLEGEN";
    // Row 25 exists already, so the insert with the next identifier fails with a warning.
    QTest::newRow("identifier taken") << "row" << int(Kind::Warning) << "FEHLER BEIM TEXT - EINFÜGEN";
}

void tst_StoredFilesController::addFailures()
{
    QFETCH(QString, breakWith);
    QFETCH(int, kind);
    QFETCH(QString, message);
    if (breakWith == QLatin1String("counter"))
        QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Inc")));
    else
        storeDocument(25, QStringLiteral("schon.txt"), "schon da");
    const QString path = m_files->filePath(QStringLiteral("Neu.txt"));
    QVERIFY(writeBytes(path, "neu"));
    m_reg->prompter.answerText(path);
    m_documents->startCreate();
    m_documents->confirm();
    QCOMPARE(m_reg->prompter.messages(), QStringList{message});
    QCOMPARE(int(m_reg->prompter.records().last().kind), kind);
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    // In both cases no row with the new file's name exists.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Dokumente WHERE Dokumentdatei = 'Neu.txt'")).toInt(), 0);
    if (breakWith == QLatin1String("row"))
        QCOMPARE(counter(Documents), 24);
}

void tst_StoredFilesController::changingOnlyTheDescriptionKeepsTheContent()
{
    // The template's content, which must survive a change of only the name and file name.
    const QByteArray before = value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 24")).toByteArray();
    QVERIFY(!before.isEmpty());
    m_documents->startChange();
    QCOMPARE(m_documents->subPanel(), SubPanel::Change);
    QCOMPARE(m_documents->fileName(), QStringLiteral("Messbalken.txt"));
    QCOMPARE(m_documents->description(), QStringLiteral("Messbalken"));
    m_documents->setDescription(QStringLiteral("Messbalken lagern"));
    m_documents->setFileName(QStringLiteral("Messbalken lagern.txt"));
    m_documents->confirm();
    // No prompt: without a new file chosen, changing asks nothing.
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
    QCOMPARE(value(QStringLiteral("SELECT Dokumentname FROM Dokumente WHERE ID_Dokumente = 24")).toString(),
             QStringLiteral("Messbalken lagern"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentdatei FROM Dokumente WHERE ID_Dokumente = 24")).toString(),
             QStringLiteral("Messbalken lagern.txt"));
    QCOMPARE(value(QStringLiteral("SELECT Dokumentspeicher FROM Dokumente WHERE ID_Dokumente = 24")).toByteArray(), before);
    // A change never draws a new identifier.
    QCOMPARE(counter(Documents), 24);
}

void tst_StoredFilesController::textChoiceReplacesTheContent()
{
    const QString path = m_files->filePath(QStringLiteral("Datenblatt.pdf"));
    // Fourteen bytes including a NUL. The explicit size keeps the NUL, and splitting the literal
    // stops "\x01bin" from reading 'b' as a further hex digit.
    const QByteArray pdf("%PDF-1.4\n\0\x01" "bin", 14);
    QVERIFY(writeBytes(path, pdf));
    m_documents->startChange();
    m_reg->prompter.answerText(path);
    // Within the change sub-panel, chooseFile takes the queued path and proposes its name and
    // description.
    m_documents->chooseFile();
    QCOMPARE(m_documents->fileName(), QStringLiteral("Datenblatt.pdf"));
    QCOMPARE(m_documents->description(), QStringLiteral("Datenblatt"));
    // The view previews the chosen file and classifies the PDF bytes as binary.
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
    // A binary document is shown as the fixed note instead of its bytes.
    QCOMPARE(m_documents->view().text, DocumentText::binaryNote());
}

void tst_StoredFilesController::changeOfAVanishedRow()
{
    m_documents->startChange();
    // Every document row is deleted after startChange, so the update finds no row.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Dokumente")));
    m_documents->confirm();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("FEHLER BEIM TEXT - ÄNDERN")});
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(m_documents->subPanel(), SubPanel::None);
}

void tst_StoredFilesController::documentDeleteAsksFirst()
{
    m_reg->prompter.answer(Answer::No);
    m_documents->remove();
    // The question comes as a Yes/No warning; with No, the row stays.
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Möchten Sie das Textdokument wirklich löschen"));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(m_reg->prompter.records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(count(Documents), 1);
    m_reg->prompter.answer(Answer::Yes);
    m_documents->remove();
    QCOMPARE(count(Documents), 0);
    // After deleting the only row, nothing is current and the view is empty.
    QCOMPARE(m_documents->currentId(), -1);
    QCOMPARE(m_documents->view().text, QString());

    // Deleted elsewhere in the meantime: "Fehler beim löschen".
    storeDocument(30, QStringLiteral("a.txt"), "a");
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Dokumente")));
    m_reg->prompter.clear();
    m_reg->prompter.answer(Answer::Yes);
    m_documents->remove();
    // The question is still asked first, and then the failure is reported as an error.
    QCOMPARE(m_reg->prompter.messages(),
             (QStringList{QStringLiteral("Möchten Sie das Textdokument wirklich löschen"), QStringLiteral("Fehler beim löschen")}));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
}

void tst_StoredFilesController::openExternallyWritesUnderTheStoredName()
{
    storeDocument(40, QStringLiteral("Prüfanweisung.rtf"), kRtf);
    // What an earlier opening left: the warning file, a file this program wrote, a file of
    // another program.
    DocumentTempFolder folder(m_temp);
    QString error;
    QVERIFY(folder.ensure(&error));
    // A file written through the helper stands for the program's own earlier output; its path is
    // kept to check its removal.
    const auto earlier = folder.write(QStringLiteral("Alt.txt"), "alt", &error);
    QVERIFY(earlier);
    // A file the helper did not write; it must survive the next opening.
    const QString foreign = QDir(m_temp).filePath(QStringLiteral("Eigenes.odt"));
    QVERIFY(writeBytes(foreign, "eigenes"));

    m_documents->openExternally();
    QVERIFY(m_reg->prompter.records().isEmpty());
    const QString written = QDir(m_temp).filePath(QStringLiteral("Prüfanweisung.rtf"));
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(written)});
    QCOMPARE(readBytes(written), kRtf);
    // The program's own earlier file is removed, the other file is kept, and the warning file
    // stays.
    QVERIFY(!QFileInfo::exists(*earlier));
    QCOMPARE(readBytes(foreign), QByteArray("eigenes"));
    QVERIFY(QFileInfo::exists(QDir(m_temp).filePath(DocumentTempFolder::warningFileName())));
}

void tst_StoredFilesController::openExternallyStaysInTheFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    // Each stored name carries directory parts or an absolute path; the expected written name is
    // its last component alone.
    QTest::newRow("up and out") << "../../Startup/evil.rtf" << "evil.rtf";
    QTest::newRow("up and out, Windows") << "..\\..\\evil.bat" << "evil.bat";
    QTest::newRow("absolute") << "/tmp/absolut.txt" << "absolut.txt";
}

void tst_StoredFilesController::openExternallyStaysInTheFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    storeDocument(41, stored, "x");
    m_documents->openExternally();
    QVERIFY(m_reg->prompter.records().isEmpty());
    const QString path = QDir(m_temp).filePath(written);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(readBytes(path), QByteArray("x"));
    // The written file lies directly in the temporary folder, not in a parent or elsewhere.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_temp).absoluteFilePath());
    // Nothing was written into the folder's parent "cache", where the first row's leading "../"
    // would otherwise point.
    QCOMPARE(QDir(m_files->filePath(QStringLiteral("cache"))).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void tst_StoredFilesController::openExternallyFailures()
{
    // No usable name: nothing written, nothing opened.
    storeDocument(42, QStringLiteral(".."), "x");
    m_documents->openExternally();
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Das Dokument hat keinen gültigen Dateinamen")));
    QVERIFY(m_opened.isEmpty());

    // The folder cannot be made: a file stands in its way.
    QVERIFY(QDir().mkpath(m_files->filePath(QStringLiteral("cache"))));
    // A plain file takes the temporary folder's path, so the folder cannot be created.
    QVERIFY(writeBytes(m_temp, "im Weg"));
    storeDocument(43, QStringLiteral("a.txt"), "a");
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
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.lastMessage().contains(QStringLiteral("kein Programm")));
}

QTEST_GUILESS_MAIN(tst_StoredFilesController)
#include "tst_StoredFilesController.moc"
