/*
 * Drives PicturesController through its commands without a window, against a fresh OpenRegister
 * for each test. init opens the register, logs in as Admin and builds a controller on the
 * register's data, session and prompter; cleanup destroys the controller before the register. The
 * prompter is scripted: answerText feeds the file chooser, answer feeds yes/no questions, and
 * records() and messages() show what was asked or reported. Results are read back from table
 * Bilder and the counter BilderInc with plain SQL. A fresh register holds only the placeholder row
 * 0, so count() starts at 1 and counter() at 0.
 */
#include "db/Sql.h"
#include "masterdata/StoredFileStore.h"
#include "masterdata/PicturesController.h"
#include "support/OpenRegister.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Answer = Prompter::Answer;
using Kind = Prompter::Kind;
using Format = PicturesController::Format;
using SubPanel = PicturesController::SubPanel;

// The panel "Bildinfo" without a window: adding, replacing and deleting pictures, the view,
// the clipboard, the placeholder "Ohne Bild" and read-only logins.
class tst_PicturesController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addStoresThePreparedPicture_data();
    void addStoresThePreparedPicture();
    void addingANonJpegStoresNothing();
    void addingWhenTheRowCannotBeStoredLeavesTheCounter();
    void cancelledChooserChangesNothing();
    void placeholderIsUntouchable();
    void replaceAsksFirst();
    void replaceWithANonJpegKeepsTheSubPanel();
    void deleteAsksFirst();
    void viewFollowsTheList();
    void copyToClipboard();
    void readOnlyLoginChangesNothing();

private:
    void logIn(const QString &name, const QString &password);
    QString jpeg(const QString &name, int width, int height);
    QByteArray fileBytes(const QString &path);
    QVariant value(const QString &sql, const QVariantList &values = {});
    int addPicture(const QString &file, const QString &description = {});
    // Rows in Bilder, the placeholder included.
    int count() { return value(QStringLiteral("SELECT COUNT(*) FROM Bilder")).toInt(); }
    // The last identifier handed out: 0 on a fresh register, and the first picture gets 1.
    int counter() { return value(QStringLiteral("SELECT BilderInc FROM Inc")).toInt(); }
    bool select(int id);

    QTemporaryDir m_files;
    QString m_wide, m_small;
    // Declared before m_pictures, so the controller is destroyed first, the same order cleanup()
    // uses.
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<PicturesController> m_pictures;
};

// A solid-colour JPEG at quality 90; returns an empty path if writing fails.
QString tst_PicturesController::jpeg(const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 40));
    const QString path = m_files.filePath(name);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image) ? path : QString();
}

QByteArray tst_PicturesController::fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_PicturesController::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The names fix the proposed descriptions: "Bügelmessschraube", and "Messuhr." because ".jpeg"
    // loses only four characters.
    m_wide = jpeg(QStringLiteral("Bügelmessschraube.jpg"), 4000, 3000);
    m_small = jpeg(QStringLiteral("Messuhr.jpeg"), 640, 480);
    QVERIFY(!m_wide.isEmpty() && !m_small.isEmpty());
}

void tst_PicturesController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
}

void tst_PicturesController::logIn(const QString &name, const QString &password)
{
    QVERIFY(m_reg->logIn(name, password));
    // Rebuilt on every login, so the controller works with that session's rights.
    m_pictures = std::make_unique<PicturesController>(m_reg->data, m_reg->session, m_reg->prompter);
    // Without showPanel the view stays hidden, as viewFollowsTheList shows.
    m_pictures->showPanel();
}

void tst_PicturesController::cleanup()
{
    m_pictures.reset();
    m_reg.reset();
}

QVariant tst_PicturesController::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_reg->data.db());
    // A failed query or an empty result gives a null QVariant, which reads as 0 or an empty
    // string.
    if (!Sql::exec(q, sql, values, "Test: lesen") || !q.next())
        return {};
    return q.value(0);
}

// Searches the model for the identifier because the list is sorted by description, not by ID;
// false when no row has it.
bool tst_PicturesController::select(int id)
{
    for (int r = 0; r < m_pictures->model()->rowCount(); ++r)
        if (m_pictures->model()->record(r).value(QStringLiteral("ID_Bilder")).toInt() == id) {
            m_pictures->setCurrentRow(r);
            return true;
        }
    return false;
}

// "Bild  anlegen" with a file and "O K"; returns the new identifier or -1.
int tst_PicturesController::addPicture(const QString &file, const QString &description)
{
    // The chooser's answer must be queued before startCreate, which asks for the file at once.
    m_reg->prompter.answerText(file);
    m_pictures->startCreate();
    // A null description keeps the one proposed from the file name; an empty but non-null one
    // would overwrite it.
    if (!description.isNull())
        m_pictures->setDescription(description);
    m_pictures->confirm();
    return m_pictures->currentId();
}

void tst_PicturesController::addStoresThePreparedPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("unchanged");
    // Only the wide file under Max650 is reduced; in the other rows the stored bytes must equal
    // the file's.
    QTest::newRow("4000 x 3000 reduced") << "wide" << int(Format::Max650) << QSize(650, 488) << false;
    QTest::newRow("640 x 480 as it is") << "small" << int(Format::Max650) << QSize(640, 480) << true;
    QTest::newRow("4000 x 3000 in its original format") << "wide" << int(Format::Original) << QSize(4000, 3000) << true;
}

void tst_PicturesController::addStoresThePreparedPicture()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QSize, stored);
    QFETCH(bool, unchanged);
    const QString path = file == QLatin1String("wide") ? m_wide : m_small;
    m_pictures->setFormat(Format(format));
    m_reg->prompter.answerText(path);
    m_pictures->startCreate();
    // The first record is the chooser itself, with its title and the controller's file filter.
    QCOMPARE(m_reg->prompter.records().first().text, QStringLiteral("Bild auswählen"));
    QCOMPARE(m_reg->prompter.records().first().detail, PicturesController::fileFilter());
    QCOMPARE(m_pictures->subPanel(), SubPanel::Create);
    QCOMPARE(m_pictures->fileName(), QFileInfo(path).fileName());
    const QString description = file == QLatin1String("wide") ? QStringLiteral("Bügelmessschraube") : QStringLiteral("Messuhr.");
    QCOMPARE(m_pictures->description(), description);
    // Before confirming, the view already shows the chosen file.
    QVERIFY(m_pictures->viewVisible()); // the chosen file
    m_pictures->confirm();

    // A successful add reports nothing.
    QCOMPARE(m_reg->prompter.messages(), QStringList());
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(m_pictures->buffer().isEmpty());
    // The counter advances once, from 0 to 1, and the new row takes that number.
    QCOMPARE(counter(), 1);
    QCOMPARE(m_pictures->currentId(), 1);
    QCOMPARE(m_pictures->currentName(), description);
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 1")).toString(), description);
    QCOMPARE(value(QStringLiteral("SELECT Dateiname FROM Bilder WHERE ID_Bilder = 1")).toString(), QFileInfo(path).fileName());
    const QByteArray bytes = value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray();
    QCOMPARE(QImage::fromData(bytes, "JPEG").size(), stored);
    QCOMPARE(bytes == fileBytes(path), unchanged);
    QVERIFY(m_pictures->viewVisible()); // the new picture
}

void tst_PicturesController::addingANonJpegStoresNothing()
{
    const QString png = m_files.filePath(QStringLiteral("Bildschirm.jpg"));
    QVERIFY(QImage(m_small).save(png, "PNG"));
    m_reg->prompter.answerText(png);
    m_pictures->startCreate();
    m_pictures->confirm();
    // Two records: the chooser, then the error. Neither a row nor a number is used up.
    QCOMPARE(m_reg->prompter.records().size(), 2);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    QCOMPARE(m_reg->prompter.records().last().text, QString());
    QCOMPARE(count(), 1);
    QCOMPARE(counter(), 0);
    QCOMPARE(m_pictures->subPanel(), SubPanel::None); // "Bild neu anlegen" closes
    QVERIFY(m_pictures->buffer().isEmpty());
}

void tst_PicturesController::addingWhenTheRowCannotBeStoredLeavesTheCounter()
{
    // A row already holds the identifier the counter hands out next.
    QSqlQuery q(m_reg->data.db());
    // The insert fails with the database's own error text. The counter stays at 0, so a failed
    // insert does not use up a number, and the existing row keeps its name.
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bildname, Dateiname) VALUES (1, 'Fremd', 'fremd.jpg')"), "Test"));
    m_reg->prompter.answerText(m_small);
    m_pictures->startCreate();
    m_pictures->confirm();
    QCOMPARE(m_reg->prompter.records().size(), 2);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    QVERIFY(!m_reg->prompter.lastMessage().isEmpty()); // the engine's own words
    QCOMPARE(counter(), 0);
    QCOMPARE(count(), 2);
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 1")).toString(), QStringLiteral("Fremd"));
}

void tst_PicturesController::cancelledChooserChangesNothing()
{
    // nullopt means the chooser was cancelled; no sub-panel opens.
    m_reg->prompter.answerText(std::nullopt);
    m_pictures->startCreate();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(select(0));
    m_reg->prompter.answerText(m_small);
    m_pictures->startCreate();
    // Cancelling after a file was chosen closes the sub-panel and empties the buffer without
    // storing.
    m_pictures->cancel();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QCOMPARE(count(), 1);
    QCOMPARE(counter(), 0);
    QVERIFY(m_pictures->buffer().isEmpty());
}

void tst_PicturesController::placeholderIsUntouchable()
{
    // Row 0 is the placeholder; it has no picture (Bild is NULL), so the view stays hidden.
    QVERIFY(select(0));
    QCOMPARE(m_pictures->currentName(), StoredFileKind::pictures().placeholder);
    QVERIFY(!m_pictures->viewVisible());
    // Neither command asks anything (the prompter fails on any call) nor changes the row.
    m_pictures->startReplace();
    m_pictures->remove();
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    // The store refuses too.
    const StoredFileStore store(m_reg->data.db(), StoredFileKind::pictures());
    QVERIFY(!store.update(0, QStringLiteral("Neu"), QStringLiteral("neu.jpg"), fileBytes(m_small)));
    QVERIFY(!store.remove(0));
    QCOMPARE(value(QStringLiteral("SELECT Bildname FROM Bilder WHERE ID_Bilder = 0")).toString(), QStringLiteral("Ohne Bild"));
    QVERIFY(value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 0")).isNull());
    QCOMPARE(count(), 1);
}

void tst_PicturesController::replaceAsksFirst()
{
    QCOMPARE(addPicture(m_small), 1);
    const QByteArray before = value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray();
    // Cleared so the records checked below belong only to the replacement.
    m_reg->prompter.clear();

    m_reg->prompter.answerText(m_wide);
    m_pictures->startReplace();
    // While replacing, the list is disabled, so the current row cannot change under the sub-panel.
    QCOMPARE(m_pictures->subPanel(), SubPanel::Replace);
    QVERIFY(!m_pictures->listEnabled());
    QCOMPARE(m_pictures->fileName(), QFileInfo(m_wide).fileName());
    QCOMPARE(m_pictures->description(), QStringLiteral("Bügelmessschraube"));
    // The view already shows the prepared picture, 650 wide, so a fresh controller prepares in the
    // reduced format.
    QCOMPARE(m_pictures->view().width(), 650); // the prepared picture
    QVERIFY(m_pictures->buffer().isEmpty());

    // "Nein": nothing stored, the sub-panel stays.
    m_reg->prompter.answer(Answer::No);
    m_pictures->confirm();
    QCOMPARE(m_reg->prompter.records().last().text, PicturesController::replaceQuestion());
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(m_reg->prompter.records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_pictures->subPanel(), SubPanel::Replace);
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
    // Replacing keeps identifier 1 and uses no new number: still two rows, counter still 1.
    QCOMPARE(count(), 2);
    QCOMPARE(counter(), 1);

    // The row vanished meanwhile: "Fehler beim erstellen !".
    m_reg->prompter.answerText(m_small);
    m_pictures->startReplace();
    QSqlQuery q(m_reg->data.db());
    // The row is deleted between startReplace and confirm, so the update finds nothing to change.
    QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Bilder WHERE ID_Bilder = 1"), "Test"));
    m_reg->prompter.answer(Answer::Yes);
    m_pictures->confirm();
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Fehler beim erstellen !"));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    // This error closes the sub-panel, unlike a refused picture.
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
}

void tst_PicturesController::replaceWithANonJpegKeepsTheSubPanel()
{
    QCOMPARE(addPicture(m_small), 1);
    m_reg->prompter.clear();
    const QString png = m_files.filePath(QStringLiteral("Falsch.jpg"));
    QVERIFY(QImage(m_small).save(png, "PNG"));
    m_reg->prompter.answerText(png);
    m_pictures->startReplace();
    // Choosing the PNG reports one message with empty text at once, yet the sub-panel stays open.
    QCOMPARE(m_reg->prompter.messages(), QStringList{QString()});
    QCOMPARE(m_pictures->subPanel(), SubPanel::Replace);
    m_pictures->confirm();
    // Confirming adds two more messages, the last "Kann das Bild nicht erstellen".
    QCOMPARE(m_reg->prompter.messages(), (QStringList{QString(), QString(), QStringLiteral("Kann das Bild nicht erstellen")}));
    QCOMPARE(m_pictures->subPanel(), SubPanel::Replace);
    // The row still holds the small file's own bytes, stored unchanged at the add since 640 ≤ 650.
    QVERIFY(value(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 1")).toByteArray() == fileBytes(m_small));
    m_pictures->cancel();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(m_pictures->listEnabled());
}

void tst_PicturesController::deleteAsksFirst()
{
    QCOMPARE(addPicture(m_small), 1);
    m_reg->prompter.clear();
    // "Nein" leaves both rows.
    m_reg->prompter.answer(Answer::No);
    m_pictures->remove();
    QCOMPARE(m_reg->prompter.lastMessage(), PicturesController::deleteQuestion());
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Warning);
    QCOMPARE(count(), 2);
    m_reg->prompter.answer(Answer::Yes);
    m_pictures->remove();
    QCOMPARE(count(), 1);
    QCOMPARE(m_pictures->model()->rowCount(), 1);
    // The counter never hands the number out again.
    QCOMPARE(addPicture(m_small), 2);
}

void tst_PicturesController::viewFollowsTheList()
{
    // An explicit description, so the sort order below is known.
    QCOMPARE(addPicture(m_small, QStringLiteral("A Messuhr")), 1);
    QVERIFY(m_pictures->viewVisible());
    QCOMPARE(m_pictures->view().size(), QSize(640, 480));
    QVERIFY(select(0));
    // The placeholder hides the view and disables copying.
    QVERIFY(!m_pictures->viewVisible());
    QVERIFY(!m_pictures->copyEnabled());
    QVERIFY(select(1));
    QVERIFY(m_pictures->viewVisible());
    // Closed, the panel shows nothing; "Bilder" shows the current picture again.
    m_pictures->closePanel();
    QVERIFY(!m_pictures->panelVisible());
    // While the panel is closed, changing rows leaves the view hidden; showPanel brings the
    // current picture back.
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
    // "Ölkanne" sorts as if it began with O, after "Ohne Bild", not after "Zange" as plain
    // code-point order would put it.
    QCOMPARE(names, (QStringList{"A Messuhr", "Ohne Bild", "Ölkanne", "Zange"}));
    // Closing the register closes the panel with its list and view.
    m_reg->data.closeDataSets();
    QVERIFY(!m_pictures->panelVisible());
    QVERIFY(!m_pictures->viewVisible());
    QCOMPARE(m_pictures->model()->rowCount(), 0);
}

void tst_PicturesController::copyToClipboard()
{
    QImage copied;
    // The clipboard is replaced by a lambda that keeps the image, so no GUI clipboard is needed
    // under QTEST_GUILESS_MAIN.
    m_pictures->setClipboard([&copied](const QImage &image) { copied = image; });
    QCOMPARE(addPicture(m_small), 1);
    m_reg->prompter.clear();
    m_pictures->copyToClipboard();
    QCOMPARE(copied.size(), QSize(640, 480));
    // Exactly one information message, which states the copied size.
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Information);
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Das Bild ist in die Zwischenablage.\n\nBildformat 640 X 480\n\n\n"
                                                           "Sie können jetzt das Bild in eine andere Anwendung einfügen."));
}

void tst_PicturesController::readOnlyLoginChangesNothing()
{
    QCOMPARE(addPicture(m_small), 1);
    // The controller is dropped before the register controller closes and reopens; logIn then
    // rebuilds it for the Gast session.
    m_pictures.reset();
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    logIn(QStringLiteral("Gast"), QStringLiteral("gast"));
    QVERIFY(!m_pictures->canChange());
    // Selecting a row is still allowed without change rights.
    QVERIFY(select(1));
    // No chooser and no question: the prompter fails on any call.
    m_pictures->startCreate();
    m_pictures->startReplace();
    m_pictures->remove();
    QCOMPARE(m_pictures->subPanel(), SubPanel::None);
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(count(), 2);
    QCOMPARE(counter(), 1);
    QVERIFY(m_pictures->viewVisible()); // looking is allowed
}

QTEST_GUILESS_MAIN(tst_PicturesController)
#include "tst_PicturesController.moc"
