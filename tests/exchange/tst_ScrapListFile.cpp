/*
 * Drives the scrap-list export against an opened test register and checks what lands on disk and
 * on screen. init opens a register, logs in, empties table Schrott and builds the ScrapListFile
 * with the register's prompter. It also hooks the file to InfoController::showScrap, so a
 * completed run switches the Info list from Status to Scrap. Each test queues the prompter's
 * answers before calling run(). It then compares the recorded messages and dialog kinds, the files
 * in the folder and, through readBoth, the rows that two separate readers find in
 * Schrottliste.xls.
 */
#include "exchange/ScrapListFile.h"
#include "exchange/XlsWorkbook.h"
#include "db/Sql.h"
#include "instruments/InfoController.h"
#include "support/OpenRegister.h"
#include "support/PythonReader.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTest>

// "Schrott> Excelexport": the folder, the question over an existing file, the written
// Schrottliste.xls (read back by freexl and by xlrd), the messages and the scrap list shown after.
class tst_ScrapListFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesEveryScrappedInstrument();
    void emptyScrapListGivesTheHeader();
    void cancelledFolderChoiceWritesNothing();
    void existingFileIsReplacedOnlyAfterYes_data();
    void existingFileIsReplacedOnlyAfterYes();
    void somethingInTheWayIsNotDeleted();
    void failedWriteKeepsTheOldList();
    void failedWriteIntoAMissingFolderIsReported();

private:
    // Inserts one Schrott row with fixed dates, Vorgang, Werkzeug and Verschrotter, so tests vary
    // only the ID, Kennung, reason and last user; returns Sql::exec's success.
    bool addScrap(int id, const QString &kennung, const QString &reason, const QString &user = QStringLiteral("Meier"));
    // Entries first..last ("MS 000001" …), twenty a statement: a server answers each
    // statement on its own.
    bool addScraps(int first, int last, const QString &reason);
    // The export folder inside the register's directory; init creates it, while
    // failedWriteIntoAMissingFolderIsReported points at one that does not exist.
    QString folder() const { return m_reg->dir.filePath(QStringLiteral("Ablage")); }
    // Uses native separators because the expected messages embed exactly this text.
    QString target() const { return QDir::toNativeSeparators(folder() + QStringLiteral("/Schrottliste.xls")); }
    QList<QStringList> readBoth(const QString &path);

    // Reset in cleanup and rebuilt in init, so every test function starts from a fresh register.
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<InfoController> m_info;
    std::unique_ptr<ScrapListFile> m_file;
};

// The expected first row of every written list, in the column order that addScrap inserts.
const QStringList Header{"Kennung", "Erste-Prüfung", "Verschrottet", "Vorgang", "Begründung", "Letzter Anwender",
                         "Werkzeug", "ID_Schrott", "Verschrotter"};

void tst_ScrapListFile::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_info = std::make_unique<InfoController>(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // Every test starts with an empty scrap table; emptyScrapListGivesTheHeader relies on this to
    // see only the header row.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Schrott")));
    m_file = std::make_unique<ScrapListFile>(m_reg->data, m_reg->prompter);
    // The cancelled and blocked tests expect Info still on the Status list set at the end of init,
    // while a completed run leaves it on Scrap.
    m_file->setAfterwards([this] { m_info->showScrap(); });
    // mkpath also returns true when the folder already exists.
    QVERIFY(QDir().mkpath(folder()));
    m_info->showStatus();
}

void tst_ScrapListFile::cleanup()
{
    // m_file and m_info were built from m_reg's data and prompter, so they are released before it.
    m_file.reset();
    m_info.reset();
    m_reg.reset();
}

bool tst_ScrapListFile::addScrap(int id, const QString &kennung, const QString &reason, const QString &user)
{
    QSqlQuery q(m_reg->data.db());
    return Sql::exec(q,
                     QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung, [Erste-Prüfung], Verschrottet, Vorgang, [Begründung], "
                                    "[Letzter Anwender], Werkzeug, Verschrotter) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {id, kennung, QStringLiteral("01.02.2003"), QStringLiteral("05.03.2024"), QStringLiteral("Bruch"), reason, user,
                      QStringLiteral("Messschieber"), QStringLiteral("Admin")},
                     "Test: Schrott anlegen");
}

bool tst_ScrapListFile::addScraps(int first, int last, const QString &reason)
{
    constexpr int kPerStatement = 20; // the file engine looks bound values up by name: few a statement
    for (int from = first; from <= last; from += kPerStatement) {
        // Clamps the final batch. Example: first 1 and last 65536 give 3277 statements, and the
        // last one runs from 65521 to 65536 with 16 rows.
        const int to = std::min(last, from + kPerStatement - 1);
        QStringList rows;
        QVariantList values;
        for (int i = from; i <= to; ++i) {
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // Kennung is padded to six digits, so 42 becomes "MS 000042" and text order matches
            // numeric order; the nine values follow the placeholder order.
            values << i << QStringLiteral("MS %1").arg(i, 6, 10, QChar(u'0')) << QStringLiteral("01.02.2003")
                   << QStringLiteral("05.03.2024") << QStringLiteral("Bruch") << reason << QStringLiteral("Meier")
                   << QStringLiteral("Messschieber") << QStringLiteral("Admin");
        }
        QSqlQuery q(m_reg->data.db());
        // One multi-row INSERT per batch with nine bound values per row. It returns false at the
        // first failing batch; earlier batches stay inserted unless the caller rolls back.
        if (!Sql::exec(q,
                       QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung, [Erste-Prüfung], Verschrottet, Vorgang, [Begründung], "
                                      "[Letzter Anwender], Werkzeug, Verschrotter) VALUES ")
                           + rows.join(QStringLiteral(", ")),
                       values, "Test: Schrott anlegen"))
            return false;
    }
    return true;
}

QList<QStringList> tst_ScrapListFile::readBoth(const QString &path)
{
    // Loads the file with XlsWorkbook first. Any load error, a sheet count other than one or a
    // different sheet name gives an empty list, which fails the caller's row comparisons.
    XlsWorkbook book;
    QString error;
    if (!book.load(path, &error) || book.sheetCount() != 1 || book.sheet(0).name != QLatin1String("Schrottliste")) {
        qWarning("freexl: %s", qUtf8Printable(error));
        return {};
    }
    // The second reading goes through PythonReader, whose JSON holds a "sheets" array of objects
    // with "name" and "rows", each row an array of cell strings.
    const QJsonObject other = PythonReader::xls(path, &error);
    const QJsonArray sheets = other.value(QLatin1String("sheets")).toArray();
    if (sheets.size() != 1 || sheets.at(0).toObject().value(QLatin1String("name")).toString() != QLatin1String("Schrottliste")) {
        qWarning("xlrd: %s", qUtf8Printable(error));
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : sheets.at(0).toObject().value(QLatin1String("rows")).toArray()) {
        QStringList texts;
        for (const QJsonValue &v : row.toArray())
            texts << v.toString();
        rows << texts;
    }
    // The rows count only when both readers agree cell by cell; an empty result still differs from
    // a valid list holding just the header row.
    if (rows != book.sheet(0).rows) {
        qWarning("the readers disagree");
        return {};
    }
    return rows;
}

void tst_ScrapListFile::writesEveryScrappedInstrument()
{
    // IDs and Kennungen are chosen so the expected output order (Äquator 1, MS 0001, MS 0002, TM
    // 0001, i.e. IDs 2, 4, 1, 3) matches neither insertion nor ID order.
    QVERIFY(addScrap(3, QStringLiteral("TM 0001"), QStringLiteral("Gewinde – ausgeschlagen, 12,50 €")));
    QVERIFY(addScrap(1, QStringLiteral("MS 0002"), QStringLiteral("Bügel verbogen"), QStringLiteral("Müller")));
    QVERIFY(addScrap(2, QStringLiteral("Äquator 1"), QStringLiteral("verloren")));
    QVERIFY(addScrap(4, QStringLiteral("MS 0001"), QString(50, u'ß')));
    // Answers the folder question with the prepared folder; records().at(0) confirms that this was
    // the first call.
    m_reg->prompter.answerText(folder());
    QVERIFY(m_file->run());
    QCOMPARE(m_reg->prompter.records().at(0).call, ScriptedPrompter::Call::ChooseFolder);
    // Exactly one message: no question about an existing file appears, since the folder holds none
    // yet.
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Export beendet > \n") + target() + QStringLiteral("\n")});
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Information);

    const QList<QStringList> rows = readBoth(target());
    // The header plus the four inserted entries.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0), Header);
    // Ordered by Kennung in German order; every value as the register holds it.
    QCOMPARE(rows.at(1), (QStringList{"Äquator 1", "01.02.2003", "05.03.2024", "Bruch", "verloren", "Meier", "Messschieber", "2", "Admin"}));
    QCOMPARE(rows.at(2).at(0), QStringLiteral("MS 0001"));
    QCOMPARE(rows.at(2).at(4), QString(50, u'ß'));
    QCOMPARE(rows.at(3).mid(0, 6), (QStringList{"MS 0002", "01.02.2003", "05.03.2024", "Bruch", "Bügel verbogen", "Müller"}));
    QCOMPARE(rows.at(4).at(4), QStringLiteral("Gewinde – ausgeschlagen, 12,50 €"));
    // The Info list shows the scrapped instruments afterwards.
    QCOMPARE(m_info->shown(), InfoController::Shown::Scrap);
    // Four rows in Info, one for each scrap entry.
    QCOMPARE(m_info->model()->rowCount(), 4);
    // No working file is left in the folder.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Schrottliste.xls")});
}

void tst_ScrapListFile::emptyScrapListGivesTheHeader()
{
    m_reg->prompter.answerText(folder());
    QVERIFY(m_file->run());
    // With no entries the sheet still exists and holds only the Header row.
    QCOMPARE(readBoth(target()), QList<QStringList>{Header});
}

void tst_ScrapListFile::cancelledFolderChoiceWritesNothing()
{
    // nullopt answers the folder question as cancelled, and run reports false.
    m_reg->prompter.answerText(std::nullopt);
    QVERIFY(!m_file->run());
    QVERIFY(m_reg->prompter.messages().isEmpty());
    QVERIFY(QDir(folder()).isEmpty());
    // The after-run callback did not move Info away from the Status list.
    QCOMPARE(m_info->shown(), InfoController::Shown::Status);
}

void tst_ScrapListFile::existingFileIsReplacedOnlyAfterYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the old file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void tst_ScrapListFile::existingFileIsReplacedOnlyAfterYes()
{
    QFETCH(bool, yes);
    // Plants a non-spreadsheet file under the target name before the run.
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alte Liste");
    old.close();
    QVERIFY(addScrap(1, QStringLiteral("MS 0001"), QStringLiteral("defekt")));
    m_reg->prompter.answerText(folder());
    // The second queued answer goes to the overwrite question; No makes run return false, Yes
    // makes it return true.
    m_reg->prompter.answer(yes ? Prompter::Answer::Yes : Prompter::Answer::No);
    QCOMPARE(m_file->run(), yes);
    const QString question = QStringLiteral("Die Datei\n\n\n") + target() + QStringLiteral("\nexistiert schon.\n\nSoll ich löschen und neu erstellen");
    QCOMPARE(m_reg->prompter.messages().at(0), question);
    // Record 1 is the question because record 0 is the folder choice, which adds no message.
    QCOMPARE(m_reg->prompter.records().at(1).kind, Prompter::Kind::Warning);
    QCOMPARE(m_reg->prompter.records().at(1).buttons, Prompter::Buttons::YesNo);
    if (!yes) {
        // With No there is no further message, and the old bytes stay untouched.
        QCOMPARE(m_reg->prompter.messages().size(), 1);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alte Liste"));
        return;
    }
    // The question plus the completion message.
    QCOMPARE(m_reg->prompter.messages().size(), 2);
    const QList<QStringList> rows = readBoth(target());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).at(0), QStringLiteral("MS 0001"));
}

void tst_ScrapListFile::somethingInTheWayIsNotDeleted()
{
    // A folder of the file's name cannot be replaced by the list.
    QVERIFY(QDir().mkpath(target() + QStringLiteral("/inhalt")));
    m_reg->prompter.answerText(folder());
    // Yes to replacing the file, then Cancel for the error dialog that follows when the directory
    // cannot be removed.
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_reg->prompter.answer(Prompter::Answer::Cancel);
    QVERIFY(!m_file->run());
    QCOMPARE(m_reg->prompter.messages().size(), 2);
    QCOMPARE(m_reg->prompter.messages().at(1), QStringLiteral("Kann die Datei nicht löschen"));
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_reg->prompter.records().last().buttons, Prompter::Buttons::Cancel);
    // The directory and its content survive, and no file was written beside it.
    QVERIFY(QFileInfo(target() + QStringLiteral("/inhalt")).isDir());
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_info->shown(), InfoController::Shown::Status);
}

void tst_ScrapListFile::failedWriteKeepsTheOldList()
{
    // More rows than a sheet of the format holds: the new list cannot be written, so the old
    // one stays as it was and the user is told.
    QVERIFY(m_reg->data.db().transaction());
    // 65536 entries plus the header need 65537 rows, one more than the 65536 rows an XLS sheet
    // allows.
    QVERIFY(addScraps(1, 65536, QStringLiteral("alt")));
    QVERIFY(m_reg->data.db().commit());
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alte Liste");
    old.close();
    m_reg->prompter.answerText(folder());
    m_reg->prompter.answer(Prompter::Answer::Yes);
    // Even after Yes to the overwrite question, the old file must keep its bytes, as checked
    // below.
    QVERIFY(!m_file->run());
    QCOMPARE(m_reg->prompter.messages().size(), 2);
    // The failure message must begin with the fixed text and the target path; the whole message is
    // printed if the check fails.
    QVERIFY2(m_reg->prompter.messages().at(1).startsWith(QStringLiteral("Die Schrottliste konnte nicht geschrieben werden.\n\n") + target()),
             qPrintable(m_reg->prompter.messages().at(1)));
    QVERIFY(!m_reg->prompter.messages().join(QString()).contains(QStringLiteral("Export beendet")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("alte Liste"));
    // Only the old list remains, with no partial or extra file beside it.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Schrottliste.xls")});
}

void tst_ScrapListFile::failedWriteIntoAMissingFolderIsReported()
{
    // "weg" is never created, and the last check shows that run does not create it either.
    const QString gone = m_reg->dir.filePath(QStringLiteral("weg"));
    m_reg->prompter.answerText(gone);
    QVERIFY(!m_file->run());
    // Only the failure message appears: there is no overwrite question, since nothing exists at
    // the target.
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.messages().at(0).startsWith(QStringLiteral("Die Schrottliste konnte nicht geschrieben werden.")));
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Error);
    QVERIFY(!QFileInfo::exists(gone));
}

QTEST_GUILESS_MAIN(tst_ScrapListFile)
#include "tst_ScrapListFile.moc"
