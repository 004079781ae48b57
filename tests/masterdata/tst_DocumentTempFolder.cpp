/*
 * Exercises the folder that stored documents are written to before they are opened, placed inside
 * a fresh QTemporaryDir for each test. A test calls ensure to make the folder, then write to place
 * bytes, then clear. The checks read the disk directly through readBytes and writeBytes to see
 * what was written and what survived clearing. They also check that no name or link leads outside
 * the folder. The name-cleaning rule is checked on its own as a static function with a table of
 * stored names.
 */
#include "masterdata/DocumentTempFolder.h"
#include "support/FileConditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {


} // namespace

// The folder documents are written to for opening: safe names, its making, and clearing only
// what the program wrote there.
class tst_DocumentTempFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void safeFileName_data();
    void safeFileName();
    void madeWhenMissingWithTheWarningFile();
    void clearingDeletesOnlyUnchangedFilesItWrote();
    void aNameStillTakenGetsANumber();
    void aLinkIsNeverFollowed();
    void unsafeNamesAreNotWritten();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

// The path lies two levels below the temporary directory and neither level exists yet, so ensure
// has to make the parent as well.
void tst_DocumentTempFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("cache/Tempdatei"));
}

// Only the last path component survives, whatever the separator: "../../.bashrc" keeps ".bashrc"
// with its leading dot, while "a/.." and "Ordner/" end in ".." or nothing and are refused.
// Characters not allowed in file names, the drive colon and control characters become underscores,
// and outer blanks are trimmed.
void tst_DocumentTempFolder::safeFileName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("safe"); // empty: refused
    QTest::newRow("plain") << "Prüfanweisung.rtf" << "Prüfanweisung.rtf";
    QTest::newRow("up and out") << "../../.bashrc" << ".bashrc";
    QTest::newRow("up and out, Windows") << "..\\..\\Windows\\win.ini" << "win.ini";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd";
    QTest::newRow("drive") << "C:Anweisung.txt" << "C_Anweisung.txt";
    QTest::newRow("refused characters") << "a?b*c|d\"e<f>.txt" << "a_b_c_d_e_f_.txt";
    QTest::newRow("control character") << QStringLiteral("a\nb.txt") << "a_b.txt";
    QTest::newRow("blanks around") << "  Liste.txt " << "Liste.txt";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("dot") << "." << "";
    QTest::newRow("dot dot") << ".." << "";
    QTest::newRow("folder only") << "Ordner/" << "";
    QTest::newRow("up only") << "a/.." << "";
}

// A refused name comes back as an optional without a value, so refused rows test for that absence.
void tst_DocumentTempFolder::safeFileName()
{
    QFETCH(QString, stored);
    QFETCH(QString, safe);
    const auto name = DocumentTempFolder::safeFileName(stored);
    if (safe.isEmpty())
        QVERIFY(!name);
    else
        QCOMPARE(name.value_or(QString()), safe);
}

// The new folder must carry no group or other read permission and must hold the warning file,
// which clear keeps.
void tst_DocumentTempFolder::madeWhenMissingWithTheWarningFile()
{
    DocumentTempFolder folder(m_folder);
    QString error;
    QVERIFY(folder.ensure(&error));
    QVERIFY(QFileInfo(m_folder).isDir());
    QCOMPARE(QFileInfo(m_folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    const QString warning = QDir(m_folder).filePath(DocumentTempFolder::warningFileName());
    QVERIFY(readBytes(warning).contains("zeitweise gelöscht"));
    folder.clear();
    QVERIFY(QFileInfo::exists(warning));

    // A file where the folder should be is reported, not replaced.
    DocumentTempFolder blocked(m_dir->filePath(QStringLiteral("Datei")));
    QVERIFY(writeBytes(blocked.path(), "x"));
    QVERIFY(!blocked.ensure(&error));
    QVERIFY(error.contains(QStringLiteral("kein Ordner")));
}

// Of the two written files, only the one that still holds what write put there is removed. The
// list the user overwrote, a file written past the folder, a subfolder with its file and the
// warning file all stay.
void tst_DocumentTempFolder::clearingDeletesOnlyUnchangedFilesItWrote()
{
    DocumentTempFolder folder(m_folder);
    QString error;
    QVERIFY(folder.ensure(&error));
    const auto first = folder.write(QStringLiteral("Anweisung.rtf"), "{\\rtf1 a}", &error);
    const auto second = folder.write(QStringLiteral("Liste.txt"), "alt", &error);
    QVERIFY(first && second);
    QCOMPARE(*first, QDir(m_folder).filePath(QStringLiteral("Anweisung.rtf")));
    QCOMPARE(readBytes(*first), QByteArray("{\\rtf1 a}"));
    // The user saved his changes to the list; another program left a file; a folder was made.
    QVERIFY(writeBytes(*second, "vom Anwender geändert"));
    const QString foreign = QDir(m_folder).filePath(QStringLiteral("fremd.txt"));
    QVERIFY(writeBytes(foreign, "fremd"));
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("Unterordner")));
    QVERIFY(writeBytes(QDir(m_folder).filePath(QStringLiteral("Unterordner/innen.txt")), "innen"));

    folder.clear();
    QVERIFY(!QFileInfo::exists(*first));
    QCOMPARE(readBytes(*second), QByteArray("vom Anwender geändert"));
    QCOMPARE(readBytes(foreign), QByteArray("fremd"));
    QCOMPARE(readBytes(QDir(m_folder).filePath(QStringLiteral("Unterordner/innen.txt"))), QByteArray("innen"));
    QVERIFY(QFileInfo::exists(QDir(m_folder).filePath(DocumentTempFolder::warningFileName())));

    // The changed file is no longer the program's: it stays on later clearings too.
    folder.clear();
    QCOMPARE(readBytes(*second), QByteArray("vom Anwender geändert"));
}

// A name already taken on disk is not overwritten: the new file gets " (2)" before the extension,
// so Liste.txt becomes Liste (2).txt, and a name without an extension gets it at the end. Writing
// under the warning file's name succeeds, but that file keeps its warning text.
void tst_DocumentTempFolder::aNameStillTakenGetsANumber()
{
    DocumentTempFolder folder(m_folder);
    QString error;
    QVERIFY(folder.ensure(&error));
    QVERIFY(writeBytes(QDir(m_folder).filePath(QStringLiteral("Liste.txt")), "eigene Änderungen"));
    const auto written = folder.write(QStringLiteral("Liste.txt"), "aus der Datenbank", &error);
    QVERIFY(written);
    QCOMPARE(QFileInfo(*written).fileName(), QStringLiteral("Liste (2).txt"));
    QCOMPARE(readBytes(QDir(m_folder).filePath(QStringLiteral("Liste.txt"))), QByteArray("eigene Änderungen"));
    const auto warning = folder.write(DocumentTempFolder::warningFileName(), "x", &error);
    QVERIFY(warning);
    QVERIFY(readBytes(QDir(m_folder).filePath(DocumentTempFolder::warningFileName())).contains("zeitweise"));
    const auto record = folder.write(DocumentTempFolder::recordFileName(), "x", &error);
    QVERIFY(record);
    QCOMPARE(QFileInfo(*record).fileName(), DocumentTempFolder::recordFileName() + QStringLiteral(" (2)"));
}

void tst_DocumentTempFolder::aLinkIsNeverFollowed()
{
    DocumentTempFolder folder(m_folder);
    QString error;
    QVERIFY(folder.ensure(&error));
    const auto written = folder.write(QStringLiteral("Anweisung.txt"), "a", &error);
    QVERIFY(written);
    // The written file is replaced by a link to a file outside; clearing removes neither.
    const QString outside = m_dir->filePath(QStringLiteral("wichtig.txt"));
    QVERIFY(writeBytes(outside, "wichtig"));
    QVERIFY(QFile::remove(*written));
    QVERIFY(QFile::link(outside, *written));
    folder.clear();
    QVERIFY(QFileInfo(*written).isSymLink());
    QCOMPARE(readBytes(outside), QByteArray("wichtig"));
    // Writing under that name goes beside the link, never through it.
    const auto again = folder.write(QStringLiteral("Anweisung.txt"), "neu", &error);
    QVERIFY(again);
    QVERIFY(*again != *written);
    QCOMPARE(readBytes(outside), QByteArray("wichtig"));
}

// An empty name, ".." and a name climbing out each fail with the refusal text, and nothing appears
// in the cache folder above.
void tst_DocumentTempFolder::unsafeNamesAreNotWritten()
{
    DocumentTempFolder folder(m_folder);
    QString error;
    QVERIFY(folder.ensure(&error));
    for (const QString &name : {QStringLiteral("../aussen.txt"), QStringLiteral(".."), QString()}) {
        QVERIFY(!folder.write(name, "x", &error));
        QVERIFY(error.contains(QStringLiteral("nicht zulässig")));
    }
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("cache/aussen.txt"))));
}

QTEST_GUILESS_MAIN(tst_DocumentTempFolder)
#include "tst_DocumentTempFolder.moc"
