/*
 * Checks that writing a new register produces a working, password-protected database with the
 * expected template content. initTestCase writes one register with the test password into a
 * temporary folder and opens it read-only. Most slots then query that shared connection, either
 * through scalar() or through their own QSqlQuery. The remaining slots write further files into
 * the same folder to check several other behaviours: a byte-identical template build, per-file
 * passwords and salts, replacing an existing file, refusal in a read-only folder, open-file
 * detection and long paths. initTestCase has to succeed first, because every slot that reads uses
 * m_connection.
 */
#include "common/PasswordHash.h"
#include "db/ConnectionFactory.h"
#include "register/NewRegister.h"
#include "register/template/TemplateImage.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A new register: the template's rows and counters, stamped for this installation, no password
// in the clear, written without ever destroying an existing file half-way.
class tst_NewRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void templateBuildsToTheSameBytes();
    void rowCounts_data();
    void rowCounts();
    void counters();
    void fixedRows_data();
    void fixedRows();
    void sampleInstruments();
    void pruefdatumView();
    void einstellungRows();
    void passwordsAreHashed();
    void openedWithThePasswordOnly();
    void longNames_data();
    void longNames();
    void replacesAnExistingFile();
    void failureLeavesExistingFileAlone();
    void openFilesAreRecognised();
    void cleanupTestCase();

private:
    QVariant scalar(const QString &sql);
    // Owns the folder for every file written here; the folder and its contents are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the shared register written in initTestCase.
    QString m_file;
    // Read-only connection to m_file, opened once and shared by the query slots; null if opening
    // failed.
    std::unique_ptr<Connection> m_connection;
};

// A failed QVERIFY here stops QtTest from running any test slot, so no slot ever reaches a null
// m_connection.
void tst_NewRegister::initTestCase()
{
    m_file = m_dir.filePath(QStringLiteral("Neu.czw"));
    QVERIFY(NewRegister::write(m_file, TestRegister::password()));
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(m_connection);
}

// Closes the shared database connection at the end of the run, while the folder still exists.
void tst_NewRegister::cleanupTestCase()
{
    m_connection.reset();
}

// Returns the first column of the first row. If the query fails or returns no row, it logs the SQL
// with the error and returns an invalid QVariant, which toInt() turns into 0 and toString() into
// an empty text, so the comparison that follows fails instead of crashing.
QVariant tst_NewRegister::scalar(const QString &sql)
{
    QSqlQuery q(m_connection->db());
    if (!q.exec(sql) || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return {};
    }
    return q.value(0);
}

// Runs the template-building program named by the build macro twice, each time with a different
// output path. Both runs must exit with 0 and produce identical bytes, and those bytes must also
// equal TemplateImage::bytes().
void tst_NewRegister::templateBuildsToTheSameBytes()
{
    const QString first = m_dir.filePath(QStringLiteral("a.czw"));
    const QString second = m_dir.filePath(QStringLiteral("b.czw"));
    QCOMPARE(QProcess::execute(QStringLiteral(KALIDOR_MAKE_TEMPLATE), {first}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral(KALIDOR_MAKE_TEMPLATE), {second}), 0);
    QFile a(first), b(second);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // The size floor keeps two empty or truncated outputs from passing the equality checks.
    QVERIFY(bytes.size() > 100000);
    QCOMPARE(bytes, b.readAll());
    QCOMPARE(TemplateImage::bytes(), bytes);
}

// Expected row count per table. The bracketed name is the SQL quoting for an identifier with a
// non-ASCII letter. The count of 4960 for [Prüfwerte] is the same row count that the template test
// requires of pruefwerteTemplateRows(), and Schrott and FILTERTA must start empty.
void tst_NewRegister::rowCounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::newRow("Werkzeug") << "Werkzeug" << 13;
    QTest::newRow("Zustand") << "Zustand" << 8;
    QTest::newRow("Lagerort") << "Lagerort" << 5;
    QTest::newRow("Namen") << "Namen" << 6;
    QTest::newRow("Adressen") << "Adressen" << 4;
    QTest::newRow("Referenzen") << "Referenzen" << 1;
    QTest::newRow("Bilder") << "Bilder" << 1;
    QTest::newRow("Dokumente") << "Dokumente" << 1;
    QTest::newRow("Kenner") << "Kenner" << 2;
    QTest::newRow("Inc") << "Inc" << 1;
    QTest::newRow("Einstellung") << "Einstellung" << 2;
    QTest::newRow("Verwaltung") << "Verwaltung" << 8;
    QTest::newRow("Prüfwerte") << "[Prüfwerte]" << 4960;
    QTest::newRow("Schrott") << "Schrott" << 0;
    QTest::newRow("FILTERTA") << "FILTERTA" << 0;
}

void tst_NewRegister::rowCounts()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    // The table name is spliced into the SQL as written, so a data row must carry any quoting the
    // name needs.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), rows);
}

// Checks the single row of Inc: first the exact counter values, then that no counter lies below
// the highest identifier already used in its table.
void tst_NewRegister::counters()
{
    QSqlQuery q(m_connection->db());
    QVERIFY(q.exec(QStringLiteral("SELECT ID_Tabellen, VerwaltungInc, LagerortInc, NameInc, [PrüfwerteInc], WerkzeugeInc, "
                                  "AdressenInc, ZustandInc, BilderInc, SchrottInc, DokumenteInc, KennerInc, ReferenzenInc, "
                                  "Druckadresse FROM Inc")));
    QVERIFY(q.next());
    // The values follow the order of the SELECT columns: ID_Tabellen is 1, VerwaltungInc 8, and so
    // on through to Druckadresse, which is 21.
    const QList<int> expected{1, 8, 4, 5, 5100, 104, 22, 20, 0, 0, 24, 21, 1, 21};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(q.value(i).toInt(), expected[i]);
    // Every counter is at least the largest identifier already used.
    const QList<QPair<QString, QString>> pairs{{"VerwaltungInc", "SELECT MAX(ID_Verwaltung) FROM Verwaltung"},
                                               {"LagerortInc", "SELECT MAX(ID_Lagerort) FROM Lagerort"},
                                               {"NameInc", "SELECT MAX(ID_Namen) FROM Namen"},
                                               {"[PrüfwerteInc]", "SELECT MAX(ID_Messwerte) FROM [Prüfwerte]"},
                                               {"WerkzeugeInc", "SELECT MAX(ID_Werkzeug) FROM Werkzeug"},
                                               {"AdressenInc", "SELECT MAX(Adressen_inc) FROM Adressen"},
                                               {"ZustandInc", "SELECT MAX(ID_Zustand) FROM Zustand"},
                                               {"DokumenteInc", "SELECT MAX(ID_Dokumente) FROM Dokumente"},
                                               {"KennerInc", "SELECT MAX(ID_User) FROM Kenner"},
                                               {"ReferenzenInc", "SELECT MAX(ID_Referenz) FROM Referenzen"}};
    // For an empty table, MAX gives NULL, which scalar().toInt() turns into 0, so any counter of
    // at least 0 passes.
    for (const auto &[counter, max] : pairs)
        QVERIFY2(scalar(QStringLiteral("SELECT %1 FROM Inc").arg(counter)).toInt() >= scalar(max).toInt(), qPrintable(counter));
}

// Each query joins several columns with '|' so that one string comparison covers them all. In SQL,
// || with a NULL operand yields NULL, which toString() turns into an empty text, so a NULL in any
// joined column fails the row.
void tst_NewRegister::fixedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("kind 0") << "SELECT Werkzeugname || '|' || Typ || '|' || Werkzeug FROM Werkzeug WHERE ID_Werkzeug = 0" << "Kein Werkzeug|.|.";
    QTest::newRow("kind 7") << "SELECT Werkzeugname || '|' || Typ || '|' || Werkzeug FROM Werkzeug WHERE ID_Werkzeug = 7" << "Drehmomentschlüssel|DS|Drehmomentschl";
    QTest::newRow("kind 8") << "SELECT Werkzeug FROM Werkzeug WHERE ID_Werkzeug = 8" << "dm³";
    QTest::newRow("kind 101") << "SELECT Werkzeugname || '|' || Typ || '|' || Werkzeug FROM Werkzeug WHERE ID_Werkzeug = 101" << "Temperaturmesser|TP|°C";
    QTest::newRow("kind 104") << "SELECT Werkzeugname FROM Werkzeug WHERE ID_Werkzeug = 104" << "Dynamometer";
    QTest::newRow("state 1") << "SELECT Zustand || '|' || Status FROM Zustand WHERE ID_Zustand = 1" << "In Ordnung|I.O.";
    QTest::newRow("state 3") << "SELECT Zustand FROM Zustand WHERE ID_Zustand = 3" << "Ohne Prüf.";
    QTest::newRow("state 9") << "SELECT Zustand || '|' || Status FROM Zustand WHERE ID_Zustand = 9" << "Privat|PRV";
    QTest::newRow("place 0") << "SELECT Lagerort || '|' || Lagerfach FROM Lagerort WHERE ID_Lagerort = 0" << "Ohne|Ohne";
    QTest::newRow("place 4") << "SELECT Lagerort || '|' || Lagerfach FROM Lagerort WHERE ID_Lagerort = 4" << "Werk. Halle2|Schrank Nr.1/1";
    QTest::newRow("person 0") << "SELECT [Name 1] || '|' || [Name 2] || '|' || Personalnummer FROM Namen WHERE ID_Namen = 0" << "Nobody| nobody|.";
    QTest::newRow("department 5") << "SELECT [Name 1] || '|' || [Name 2] FROM Namen WHERE ID_Namen = 5" << "Abteilung| Prüfstand";
    // Each of the six address columns is expected to hold a single '-'.
    QTest::newRow("address 0") << "SELECT Anrede || Vorname || Name || Ort || Strasse || Telefon FROM Adressen WHERE Adressen_inc = 0" << "------";
    QTest::newRow("address 21") << "SELECT Anrede FROM Adressen WHERE Adressen_inc = 21" << "Herr";
    // (Bild IS NULL) yields 1, so this row must have no picture stored, while the document row
    // further down must hold a non-empty Dokumentspeicher.
    QTest::newRow("picture 0") << "SELECT Bildname || '|' || Dateiname || '|' || (Bild IS NULL) FROM Bilder WHERE ID_Bilder = 0" << "Ohne Bild|OHNE BILD|1";
    QTest::newRow("document 24") << "SELECT Dokumentname || '|' || Dokumentdatei || '|' || (length(Dokumentspeicher) > 0) FROM Dokumente WHERE ID_Dokumente = 24" << "Messbalken|Messbalken.txt|1";
    QTest::newRow("reference 1") << "SELECT Herkunft || '|' || Name FROM Referenzen WHERE ID_Referenz = 1" << "Eigen|Herr";
    QTest::newRow("Admin") << "SELECT Rechte || '|' || Dat FROM Kenner WHERE Benutzername = 'Admin'" << "rwa|28.08.2006";
    QTest::newRow("Gast") << "SELECT Rechte FROM Kenner WHERE Benutzername = 'Gast'" << "r";
    QTest::newRow("range 2693") << "SELECT Messbereich || '|' || Gruppe || '|' || [Prüfwert 1] || '|' || [Prüfwert 2] || '|' || [Prüfwert 3] || '|' || Toleranz FROM [Prüfwerte] WHERE ID_Messwerte = 2693"
                                << " 0 - 6  bar|bar Druckmesser|1,2 |3,6 |6|1,6 % v.E.";
}

void tst_NewRegister::fixedRows()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(scalar(sql).toString(), expected);
}

// Checks the eight sample rows of Verwaltung in identifier order. The first nine columns are
// joined and compared as text, and the remaining columns are checked separately in each row.
void tst_NewRegister::sampleInstruments()
{
    QSqlQuery q(m_connection->db());
    QVERIFY(q.exec(QStringLiteral("SELECT ID_Verwaltung, Kennung, Typ, Anwender, Lagerort, Status, [Prüfschritte], "
                                  "[Erste-Prüfung], [Letzte-Prüfung], Intervall, Bild, Text, Bemerkung, ID_Adresse "
                                  "FROM Verwaltung ORDER BY ID_Verwaltung")));
    const QStringList expected{
        "1|TM 0001|1|1|1|1|27|29.10.2011|13.11.2012",  "2|DM 0001|6|4|3|1|2693|24.10.2012|10.11.2012",
        "3|DS 0001|7|4|4|2|1562|27.10.2012|10.11.2012", "4|DS 0002|7|3|1|1|1364|27.10.2012|10.11.2012",
        "5|MS 0002|2|2|2|1|57|27.10.2012|10.11.2012",   "6|MS 0001|2|2|4|1|13|01.11.2012|10.11.2012",
        "7|DM 0002|6|3|3|1|2807|01.11.2012|10.11.2012", "8|DM L 001|6|1|3|1|3004|10.11.2012|10.11.2012",
    };
    int row = 0;
    while (q.next()) {
        QStringList fields;
        // Only columns 0 to 8 go into the joined text; Intervall, Bild, Text, Bemerkung and
        // ID_Adresse are checked one by one below.
        for (int i = 0; i < 9; ++i)
            fields << q.value(i).toString();
        QCOMPARE(fields.join(QLatin1Char('|')), expected.at(row));
        QCOMPARE(q.value(9).toInt(), 12);
        QCOMPARE(q.value(10).toInt(), 0);
        QCOMPARE(q.value(11).toInt(), 0);
        // Each sample's remark must contain the marker text.
        QVERIFY(q.value(12).toString().contains(QStringLiteral("MUSTER LÖSCHEN")));
        // Only the third points to an external repair address.
        QCOMPARE(q.value(13).toInt() != 0, row == 2);
        ++row;
    }
    // Without this count, a table with fewer rows would pass the loop unnoticed.
    QCOMPARE(row, 8);
    // Every sample's range row exists.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung v JOIN [Prüfwerte] p ON p.ID_Messwerte = v.[Prüfschritte]")).toInt(), 8);
}

// The view is read without ORDER BY, so its own definition must yield the rows in this Kennung
// order. Each row holds the Kennung, the last check date, the interval and the state text.
void tst_NewRegister::pruefdatumView()
{
    QSqlQuery q(m_connection->db());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM [Prüfdatum]")));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString());
    QCOMPARE(rows, (QStringList{"DM 0001|10.11.2012|12|In Ordnung", "DM 0002|10.11.2012|12|In Ordnung",
                                "DM L 001|10.11.2012|12|In Ordnung", "DS 0001|10.11.2012|12|Defekt",
                                "DS 0002|10.11.2012|12|In Ordnung", "MS 0001|10.11.2012|12|In Ordnung",
                                "MS 0002|10.11.2012|12|In Ordnung", "TM 0001|13.11.2012|12|In Ordnung"}));
    // The record of the query stays available after iteration, and the second column's name must
    // keep its hyphen.
    QCOMPARE(q.record().fieldName(1), QStringLiteral("Letzte-Prüfung"));
}

// The first twelve columns are compared as text, so comma decimals such as 41,3 must read back
// exactly in that form. The thirteenth column is 1 only when [1u2], [2u2], [3u2] and Re1 are all
// NULL.
void tst_NewRegister::einstellungRows()
{
    QSqlQuery q(m_connection->db());
    QVERIFY(q.exec(QStringLiteral("SELECT Daten_ID, [1u1], [2u1], [3u1], [1p6], [2p6], [3p6], [4p6], [5p6], [6p6], Innen, Tief, "
                                  "[1u2] IS NULL AND [2u2] IS NULL AND [3u2] IS NULL AND Re1 IS NULL "
                                  "FROM Einstellung ORDER BY Daten_ID")));
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < 13; ++i)
            fields << q.value(i).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{"1|0|41,3|131,4|0|41,3|131,4|243,5|243,5|481,1|20|41,3|1",
                                "2|40|120|200|20|40|80|120|160|200|0|0|1"}));
}

// Each Kennwort must be recognised by PasswordHash::isHash. The two users are taken in ID_User
// order, the first matching "lumpi" and the second "gast", and the first hash must reject the same
// word with a capital letter.
void tst_NewRegister::passwordsAreHashed()
{
    QSqlQuery q(m_connection->db());
    QVERIFY(q.exec(QStringLiteral("SELECT Benutzername, Kennwort FROM Kenner ORDER BY ID_User")));
    QStringList hashes;
    while (q.next()) {
        const QString stored = q.value(1).toString();
        QVERIFY2(PasswordHash::isHash(stored), qPrintable(q.value(0).toString()));
        hashes << stored;
    }
    QCOMPARE(hashes.size(), 2);
    QVERIFY(PasswordHash::matches(QStringLiteral("lumpi"), hashes[0]));
    QVERIFY(!PasswordHash::matches(QStringLiteral("Lumpi"), hashes[0]));
    QVERIFY(PasswordHash::matches(QStringLiteral("gast"), hashes[1]));
    // Not in the clear anywhere in the file.
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains("lumpi"));
    // This search looks for the second password followed by a quote character, not for the bare
    // word.
    QVERIFY(!bytes.contains("gast'"));
    // Two new registers get different salts.
    const QString other = m_dir.filePath(QStringLiteral("Zweite.czw"));
    // A second register written with the same password must store a different hash for Admin.
    QVERIFY(NewRegister::write(other, TestRegister::password()));
    auto c = ConnectionFactory::open(other, Connection::Mode::ReadOnly, TestRegister::password());
    QSqlQuery q2(c->db());
    QVERIFY(q2.exec(QStringLiteral("SELECT Kennwort FROM Kenner WHERE Benutzername = 'Admin'")) && q2.next());
    QVERIFY(q2.value(0).toString() != hashes[0]);
}

// A wrong password must refuse the shared register, and a register written with another password
// must open with that password alone; ConnectionFactory::open signals refusal with a null result.
void tst_NewRegister::openedWithThePasswordOnly()
{
    QVERIFY(!ConnectionFactory::open(m_file, Connection::Mode::ReadOnly, QStringLiteral("ANDERES")));
    const QString other = m_dir.filePath(QStringLiteral("Andere.czw"));
    QVERIFY(NewRegister::write(other, QStringLiteral("ANDERES")));
    QVERIFY(!ConnectionFactory::open(other, Connection::Mode::ReadOnly, TestRegister::password()));
    QVERIFY(ConnectionFactory::open(other, Connection::Mode::ReadOnly, QStringLiteral("ANDERES")));
}

// A plain non-database file at the target path must be replaced by a register that opens. The
// inner block closes the QFile before the write starts.
void tst_NewRegister::replacesAnExistingFile()
{
    const QString target = m_dir.filePath(QStringLiteral("Alt.czw"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alter Inhalt");
    }
    QVERIFY(NewRegister::write(target, TestRegister::password()));
    auto c = ConnectionFactory::open(target, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(c);
    // No temporary file is left beside it.
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral(".*neu*")}, QDir::Files | QDir::Hidden);
    // The filter only matches names that begin with a dot, so the visible Neu.czw and other
    // registers in the folder are not counted as leftovers.
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

// Removes write permission from a fresh folder so that nothing can be created beside the target.
// The write must then fail with a non-empty error, and the old contents must stay as they were.
void tst_NewRegister::failureLeavesExistingFileAlone()
{
    QTemporaryDir locked;
    const QString target = QDir(locked.path()).filePath(QStringLiteral("Lager.czw"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Daten, die bleiben");
    }
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Some accounts can still write to the folder despite the permissions; the folder is made
    // writable again before skipping, so that QTemporaryDir can remove it.
    if (QFileInfo(locked.path()).isWritable()) {
        QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("running with rights that ignore folder permissions");
    }
    QString error;
    QVERIFY(!NewRegister::write(target, TestRegister::password(), &error));
    QVERIFY(!error.isEmpty());
    // Write permission is restored before reading back, which also lets the folder be deleted at
    // the end.
    QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Daten, die bleiben"));
}

// A path spelled with "/./" must count as the same file as m_file. A path that does not exist, or
// an empty list of open files, must never match.
void tst_NewRegister::openFilesAreRecognised()
{
    const QString viaDots = m_dir.path() + QStringLiteral("/./") + QFileInfo(m_file).fileName();
    QVERIFY(NewRegister::isOpenFile(viaDots, {m_file}));
    QVERIFY(!NewRegister::isOpenFile(m_dir.filePath(QStringLiteral("gibt-es-nicht.czw")), {m_file}));
    QVERIFY(!NewRegister::isOpenFile(m_file, {}));
}

// A nameLength of 0 marks the deep-path row: longNames then builds the folders itself and uses a
// 12-character file name.
void tst_NewRegister::longNames_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("refusal");
    // A name near the file system's limit for one name is written; a path longer than the
    // engine opens is refused with its reason before anything is written.
    QTest::newRow("250 characters") << 250 << QString();
    // The refusal text is checked as a prefix of the error, so any detail appended after it is
    // allowed.
    QTest::newRow("path too long for the engine") << 0 << QStringLiteral("Der Pfad der Datei ist zu lang");
}

void tst_NewRegister::longNames()
{
    QFETCH(int, nameLength);
    QFETCH(QString, refusal);
    QString folder = m_dir.filePath(QStringLiteral("lang"));
    // Adds three folder levels of 200 characters each, which is 603 characters, to "/lang", plus
    // "/nnnnnnnn.czw". The path is then 621 characters longer than the temporary folder's path.
    if (nameLength == 0) {
        for (int i = 0; i < 3; ++i)
            folder += QLatin1Char('/') + QString(200, QLatin1Char('p'));
        nameLength = 12;
    }
    QVERIFY(QDir().mkpath(folder));
    // nameLength - 4 letters plus ".czw" gives a name of exactly nameLength characters; for 250
    // that is 246 letters and the suffix.
    const QString target = folder + QLatin1Char('/') + QString(nameLength - 4, QLatin1Char('n')) + QStringLiteral(".czw");
    QString error;
    // The written file is opened and its Kenner table must hold rows. In the refused case, the
    // error must begin with the expected reason.
    const bool written = NewRegister::write(target, TestRegister::password(), &error);
    if (refusal.isEmpty()) {
        QVERIFY2(written, qPrintable(error));
        auto c = ConnectionFactory::open(target, Connection::Mode::ReadOnly, TestRegister::password());
        QVERIFY(c);
        QSqlQuery q(c->db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Kenner")) && q.next());
        QVERIFY(q.value(0).toInt() > 0);
    } else {
        QVERIFY(!written);
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
    }
    // No temporary file is left in the folder either way.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), refusal.isEmpty() ? 1 : 0);
}

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(tst_NewRegister)
#include "tst_NewRegister.moc"
