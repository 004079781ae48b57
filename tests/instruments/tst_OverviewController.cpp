/*
 * Exercises OverviewController and its OverviewModel on an opened register without any window:
 * search by identifier or kind name, sorted and unsorted order, the two-step reading of long
 * lists, row colours by due date, the current record's details and look-up lists, lock lamps,
 * stored changes, write protection, date editing and pictures. Before each test, init builds an
 * OpenRegister, a RangeList on its prompter and the controller on its data, ranges, session and
 * prompter, and only then opens the register and logs in as Admin. cleanup tears them down in
 * reverse order. The helpers add records by plain SQL and read identifiers back through the model,
 * so most checks compare whole identifier lists.
 */
#include "instruments/DueDateRule.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "db/GermanOrder.h"
#include "db/Sql.h"
#include "support/OpenRegister.h"
#include "support/FileConditions.h"
#include "support/TestRegister.h"

#include <QBuffer>
#include <QCollator>
#include <QImage>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

using Group = OverviewController::Group;

// Page "Übersicht" without a window: search, colours, the current record and its groups.
class tst_OverviewController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithEveryRecordSorted();
    void pageThatCannotBeReadIsSaidAndReadAgain();
    void failedGridEditIsSaid();
    void search_data();
    void search();
    void emptySearchListsRecordsWithoutIdentifier();
    void hostileSearchTextIsLiteral_data();
    void hostileSearchTextIsLiteral();
    void unsortedGivesTheSameRows();
    void sortedIsGermanUnsortedIsEntryOrder();
    void germanOrderWhateverTheCharacters_data();
    void germanOrderWhateverTheCharacters();
    void longListComesInTwoSteps();
    void fileWithUnusualIdentifierReadsAtOnce();
    void searchList();
    void rowColours();
    void detailsOfTheCurrentRecord();
    void lockLamps();
    void lookUps();
    void changesAreStored();
    void readOnlyChangesNothing();
    void gridEditsFollowWriteProtection();
    void dateMode();
    void identifierWarning();
    void pictureChoice();

private:
    // Inserts a Verwaltung record whose fields other than ID and Kennung are the same for every
    // call; a null QString stores Kennung as NULL.
    void addInstrument(int id, const QString &identifier);
    // Gives -1 when the identifier is not in the grid, as QStringList::indexOf does.
    int rowOf(const QString &identifier);
    // Reads Kennung of every model row through value(), so the list reflects the grid's current
    // order and filter.
    QStringList identifiers();
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<RangeList> m_ranges;
    std::unique_ptr<OverviewController> m_overview;
};

void tst_OverviewController::init()
{
    // The controller exists before the register is opened, and login comes last; a failure in
    // either QVERIFY aborts the test.
    m_reg = std::make_unique<OpenRegister>();
    m_ranges = std::make_unique<RangeList>(m_reg->prompter);
    m_overview = std::make_unique<OverviewController>(m_reg->data, *m_ranges, m_reg->session, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_OverviewController::pageThatCannotBeReadIsSaidAndReadAgain()
{
    // The lock used here works on the register file, so a server register skips the test.
    if (TestRegister::onServer())
        QSKIP("another program's file lock is a file's matter");
    // Enough records for a second page of the list.
    QVERIFY(m_reg->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                       "INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Typ) SELECT 1000 + i, 'ZZ ' || i, 1 FROM n")));
    m_overview->search();
    OverviewModel *model = m_overview->model();
    QVERIFY(model->rowCount() > 300);
    QSignalSpy failures(model, &OverviewModel::readFailed);
    m_reg->prompter.clear();
    // The last row lies on a page not yet read, so reading it under the lock has to fail.
    const int row = model->rowCount() - 1;
    ForeignLock lock(m_reg->path);
    // The warning is expected: the test fails if it is not logged, and it stays out of the output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Übersicht Seite lesen fehlgeschlagen")));
    // The failed cell gives an invalid QVariant, and readFailed fires exactly once with the German
    // text followed by the driver's message in brackets.
    QCOMPARE(model->data(model->index(row, 0)), QVariant());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().first().toString(), QStringLiteral("Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)"));
    // Said to the user once, after the read.
    QTRY_COMPARE(m_reg->prompter.messages(),
                 QStringList{QStringLiteral("Die Übersicht kann nicht gelesen werden.\n\n"
                                            "Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)")});
    lock.release();
    // The failed page was not kept as blank rows: once the pause is over it is read.
    QTRY_VERIFY_WITH_TIMEOUT(model->data(model->index(row, 0)).isValid(), 5000);
    QCOMPARE(failures.size(), 1);
}

void tst_OverviewController::failedGridEditIsSaid()
{
    if (TestRegister::onServer())
        QSKIP("another program's file lock is a file's matter");
    m_overview->search();
    OverviewModel *model = m_overview->model();
    // Lifting write protection first lets setData reach the database.
    model->setWriteProtected(false);
    const int column = model->column(QStringLiteral("Bemerkung"));
    QVERIFY(column >= 0);
    const QModelIndex cell = model->index(0, column);
    const QVariant before = model->data(cell);
    m_reg->prompter.clear();
    {
        // BEGIN IMMEDIATE by the other connection holds the write lock while reading stays
        // possible; the lock ends with this block, before the message is checked.
        ForeignLock lock(m_reg->path, "BEGIN IMMEDIATE"); // another program writing
        // The change and its change-log entry share one transaction: beginning it is what fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Transaktion beginnen fehlgeschlagen: database is locked")));
        // setData reports failure with false.
        QVERIFY(!model->setData(cell, QStringLiteral("geht nicht"), Qt::EditRole));
    }
    QTRY_COMPARE(m_reg->prompter.messages(),
                 QStringList{QStringLiteral("Die Änderung kann nicht gespeichert werden.\n\n"
                                            "Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)")});
    // The cell still shows its value from before the failed edit.
    QCOMPARE(model->data(cell), before);
}

void tst_OverviewController::cleanup()
{
    // Reverse order of construction: the controller is built on the ranges and the register's
    // data.
    m_overview.reset();
    m_ranges.reset();
    m_reg.reset();
}

void tst_OverviewController::addInstrument(int id, const QString &identifier)
{
    QSqlQuery q(m_reg->data.db());
    // Typ, holder, place, state, steps, interval and both inspection dates are the same fixed
    // values in every added record.
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Typ, Anwender, Lagerort, Status, [Prüfschritte], "
                                     "Intervall, [Letzte-Prüfung], [Erste-Prüfung], ID_Adresse) VALUES (?, ?, 2, 1, 1, 1, 13, 12, "
                                     "'01.01.2026', '01.01.2020', 0)"),
                      {id, identifier.isNull() ? QVariant() : QVariant(identifier)}, "Test: Messmittel anlegen"));
}

QStringList tst_OverviewController::identifiers()
{
    QStringList list;
    OverviewModel *m = m_overview->model();
    // rowCount is read on each pass, so rows the model adds while being read are included.
    for (int r = 0; r < m->rowCount(); ++r)
        list << m->value(r, QStringLiteral("Kennung")).toString();
    return list;
}

int tst_OverviewController::rowOf(const QString &identifier)
{
    return identifiers().indexOf(identifier);
}

void tst_OverviewController::startsWithEveryRecordSorted()
{
    // The seeded register holds eight records; in sorted order DM L 001 follows DM 0002.
    QCOMPARE(identifiers(), (QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002", "TM 0001"}));
    // The count text has two spaces between "Anzahl" and the number.
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  8"));
    QCOMPARE(m_overview->currentRow(), 0);
    QCOMPARE(m_overview->details().identifier, QStringLiteral("DM 0001"));
}

void tst_OverviewController::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QStringList>("found");
    // Columns: search text, whether the kind name is searched, expected identifiers. "prefix only"
    // finds nothing because "0001" does not open any identifier; "empty" lists all eight.
    QTest::newRow("MS") << "MS" << false << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("ms ignores case") << "ms" << false << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("prefix only") << "0001" << false << QStringList{};
    QTest::newRow("DM L") << "DM L" << false << QStringList{"DM L 001"};
    QTest::newRow("empty") << "" << false << QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002", "TM 0001"};
    QTest::newRow("kind name Mess") << "Mess" << true << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("kind name mess lower") << "mess" << true << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("kind name Dreh") << "Dreh" << true << QStringList{"DS 0001", "DS 0002"};
    // A lower-case search with ß still finds the kind name, so case folding is not limited to
    // ASCII.
    QTest::newRow("kind name with umlaut") << "tiefenmaß" << true << QStringList{"TM 0001"};
}

void tst_OverviewController::search()
{
    QFETCH(QString, text);
    QFETCH(bool, byName);
    QFETCH(QStringList, found);
    m_overview->setSearchText(text);
    m_overview->setByName(byName);
    m_overview->search();
    // Both the rows and the count text must match the expected list.
    QCOMPARE(identifiers(), found);
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  %1").arg(found.size()));
    // Searching by kind name puts Werkzeugname in the first column.
    if (byName && !found.isEmpty())
        QCOMPARE(m_overview->model()->columns().first(), QStringLiteral("Werkzeugname"));
}

void tst_OverviewController::emptySearchListsRecordsWithoutIdentifier()
{
    // The NULL identifier is counted by both empty searches (9 rows) but not by the MS search (2
    // rows).
    addInstrument(900, QString()); // Kennung NULL
    QVERIFY(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung IS NULL")).toInt() == 1);
    for (bool byName : {false, true}) {
        m_overview->setSearchText(QString());
        m_overview->setByName(byName);
        m_overview->search();
        QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  9"));
    }
    m_overview->setSearchText(QStringLiteral("MS"));
    m_overview->setByName(false);
    m_overview->search();
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  2"));
}

void tst_OverviewController::hostileSearchTextIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    // Each row's text holds a LIKE wildcard, a quote, a backslash or an SQL fragment and must
    // match literally: "50%" finds "50% X" but not "500 X", and "A_" finds "A_B 1" but not "AXB
    // 1".
    QTest::newRow("percent") << "50%" << QStringList{"50% X"};
    QTest::newRow("underscore") << "A_" << QStringList{"A_B 1"};
    QTest::newRow("quote") << "O'" << QStringList{"O'BRIEN 1"};
    QTest::newRow("backslash") << "C\\" << QStringList{"C\\D 1"};
    // The SQL fragment finds nothing; the count of 15 afterwards (8 seeded plus 7 added) shows the
    // table still intact.
    QTest::newRow("sql") << "x'; DROP" << QStringList{};
    // "müller" finds "MÜLLER 1": case is ignored for umlauts too.
    QTest::newRow("umlaut case") << "müller" << QStringList{"MÜLLER 1"};
}

void tst_OverviewController::hostileSearchTextIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    addInstrument(20, QStringLiteral("50% X"));
    addInstrument(21, QStringLiteral("500 X"));
    addInstrument(22, QStringLiteral("A_B 1"));
    addInstrument(23, QStringLiteral("AXB 1"));
    addInstrument(24, QStringLiteral("O'BRIEN 1"));
    addInstrument(25, QStringLiteral("C\\D 1"));
    addInstrument(26, QStringLiteral("MÜLLER 1"));
    m_overview->setSearchText(text);
    m_overview->search();
    QCOMPARE(identifiers(), found);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 15);
}

void tst_OverviewController::unsortedGivesTheSameRows()
{
    // Unsorted and sorted lists must hold the same eight rows. std::sort compares code units,
    // which for these seeded identifiers gives the sorted list's order.
    m_overview->setSorted(false);
    QStringList unsorted = identifiers();
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  8"));
    m_overview->setSorted(true);
    QStringList sorted = identifiers();
    std::sort(unsorted.begin(), unsorted.end());
    QCOMPARE(unsorted, sorted);
}

void tst_OverviewController::sortedIsGermanUnsortedIsEntryOrder()
{
    // "XMS 0001" contains "ms" but not at its start; "ms 0009" and "MS 0010" differ from the
    // seeded MS records in case or number.
    addInstrument(40, QStringLiteral("XMS 0001"));
    addInstrument(41, QStringLiteral("ms 0009"));
    addInstrument(42, QStringLiteral("MS 0010"));
    m_overview->setSearchText(QStringLiteral("ms"));
    m_overview->setSorted(true);
    m_overview->search();
    // The search "ms" leaves out XMS 0001, and sorting ignores case: ms 0009 falls between MS 0002
    // and MS 0010.
    QCOMPARE(identifiers(), (QStringList{"MS 0001", "MS 0002", "ms 0009", "MS 0010"}));
    m_overview->setSearchText(QString());
    m_overview->search();
    // With an empty search, XMS 0001 sorts last, after TM 0001 and after ms 0009.
    QVERIFY(identifiers().indexOf(QStringLiteral("ms 0009")) < identifiers().indexOf(QStringLiteral("XMS 0001")));
    QCOMPARE(identifiers().last(), QStringLiteral("XMS 0001"));
    // Unsorted: the order of entry, on every engine; a changed record keeps its place.
    QSqlQuery q(m_reg->data.db());
    // Record 40 is changed before the unsorted read; the last three rows must still be 40, 41, 42
    // in order of entry.
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET Bemerkung = ? WHERE ID_Verwaltung = 40"), {QStringLiteral("geändert")}, "Test"));
    m_overview->setSorted(false);
    m_overview->search();
    QCOMPARE(identifiers().mid(identifiers().size() - 3), (QStringList{"XMS 0001", "ms 0009", "MS 0010"}));
}

// A file reads the sorted list in its case-free index's order and checks it pair by pair; where
// that order is not the German one, the engine sorts. Either way the grid shows the collator's
// order, which an independent sort of every identifier gives here.
void tst_OverviewController::germanOrderWhateverTheCharacters_data()
{
    // caseFreeOrderHolds says whether reading a file may keep the case-free index's order; it is
    // checked through GermanOrder::lastReadUsedCaseFreeOrder, only off a server.
    QTest::addColumn<QStringList>("added"); // in order of entry
    QTest::addColumn<bool>("caseFreeOrderHolds");
    QTest::newRow("Bindestrich, Punkt, Schrägstrich") << QStringList{"MS/0001", "MS-0001", "MS.0001", "MS 0003", "MS0001", "ms-0002"} << true;
    QTest::newRow("gleiche Kennung") << QStringList{"MS 0001", "MS 0001"} << true;
    // Identifiers differing only in case, an underscore before digits, and an umlaut are the rows
    // where the case-free order must not be kept.
    QTest::newRow("nur Groß/klein verschieden") << QStringList{"MS 0007", "ms 0007"} << false;
    QTest::newRow("Unterstrich vor Ziffern") << QStringList{"0815", "_X 1"} << false;
    QTest::newRow("Umlaut") << QStringList{"Oz 1", "Öl 1", "Ober 1"} << false;
    // An empty string and a NULL identifier: the reference sort below puts NULL first.
    QTest::newRow("leer und ohne Kennung") << QStringList{"", QString(), "A 1"} << true;
    // The first row of the list has a twin differing only in case, which the case-free order
    // puts after it.
    QTest::newRow("Groß/klein an erster Stelle") << QStringList{"dm 0001"} << false;
}

void tst_OverviewController::germanOrderWhateverTheCharacters()
{
    QFETCH(QStringList, added);
    QFETCH(bool, caseFreeOrderHolds);
    // IDs from 500 in order of entry, which the reference sort uses as its last tie-break.
    for (int i = 0; i < added.size(); ++i)
        addInstrument(500 + i, added.at(i));
    m_overview->setSearchText(QString());
    m_overview->setSorted(true);
    m_overview->search();
    if (!TestRegister::onServer())
        QCOMPARE(GermanOrder::lastReadUsedCaseFreeOrder(), caseFreeOrderHolds);

    // The reference sort puts NULL identifiers first, then orders by the German collator, by plain
    // string compare where the collator sees no difference, and by ID last, so two "MS 0001" rows
    // stand in order of entry.
    struct Row {
        int id;
        QVariant identifier;
    };
    QList<Row> rows;
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT ID_Verwaltung, Kennung FROM Verwaltung"), "Test: Kennungen lesen"));
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1)});
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    std::sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        if (a.identifier.isNull() != b.identifier.isNull())
            return a.identifier.isNull();
        const QString x = a.identifier.toString();
        const QString y = b.identifier.toString();
        const int c = collator.compare(x, y) != 0 ? collator.compare(x, y) : x.compare(y);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    OverviewModel *m = m_overview->model();
    // Returns an empty string when the first count rows carry the reference IDs, else a message
    // naming the first mismatch, which QCOMPARE then prints.
    const auto sameRows = [&](int count) {
        for (int r = 0; r < count; ++r) {
            if (m->idAt(r) != rows.at(r).id)
                return QStringLiteral("Zeile %1: %2 statt %3 (\"%4\")")
                    .arg(r).arg(m->idAt(r)).arg(rows.at(r).id).arg(rows.at(r).identifier.toString());
        }
        return QString();
    };
    QCOMPARE(m->rowCount(), int(rows.size()));
    QCOMPARE(sameRows(m->rowCount()), QString());
    // The rows are found again by their identifiers.
    QCOMPARE(m->rowOf(rows.last().id), int(rows.size()) - 1);
    QCOMPARE(m->rowOf(123456), -1);

    // In two steps, whatever comes first are the first rows of that order, and the whole list
    // follows.
    QSignalSpy completed(m, &OverviewModel::listCompleted);
    // With one first row the model may deliver part of the list or all of it; either way its rows
    // must start the reference order, and if a rest is pending the wait allows 20 s for it.
    m->setFirstRows(1);
    m_overview->search();
    QVERIFY(m->rowCount() >= 1);
    QCOMPARE(sameRows(m->rowCount()), QString());
    if (m->listPending())
        QVERIFY(completed.wait(20000));
    QCOMPARE(m->rowCount(), int(rows.size()));
    QCOMPARE(sameRows(m->rowCount()), QString());
}

// A long sorted list comes in two steps: its first rows at once (on a server from the German
// index, on a file of usual identifiers from the case-free one), the rest from a second
// connection a moment later. The grid, the count and the row look-up end up as with the whole
// list read at once.
void tst_OverviewController::longListComesInTwoSteps()
{
    OverviewModel *m = m_overview->model();
    // First rows are limited to 5 before the search; the 30 records get zero-padded numbers, so i
    // = 7 gives "QA 007".
    m->setFirstRows(5);
    for (int i = 0; i < 30; ++i)
        addInstrument(600 + i, QStringLiteral("QA %1").arg(i, 3, 10, QLatin1Char('0')));
    // 8 seeded records plus the 30 added.
    const int total = 8 + 30;
    QSignalSpy completed(m, &OverviewModel::listCompleted);
    m_overview->setSearchText(QString());
    m_overview->setSorted(true);
    m_overview->search();
    QCOMPARE(m->rowCount(), 5);
    QVERIFY(m->listPending());
    // The count text follows the rows held, 5 until the rest arrives.
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  5"));
    QVERIFY(completed.wait(20000));
    QCOMPARE(m->rowCount(), total);
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  %1").arg(total));
    // The QA records fall between MS 0002 and TM 0001.
    QStringList expected{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002"};
    for (int i = 0; i < 30; ++i)
        expected << QStringLiteral("QA %1").arg(i, 3, 10, QLatin1Char('0'));
    expected << QStringLiteral("TM 0001");
    QCOMPARE(identifiers(), expected);

    // Looking up a record beyond the first rows waits for the rest.
    m_overview->search();
    QCOMPARE(m->rowCount(), 5);
    // ID 629 is "QA 029" at index 36 (7 seeded before it plus 29); looking it up fills in the rest
    // at once, so afterwards all rows are there and nothing is pending.
    QCOMPARE(m->rowOf(629), int(expected.indexOf(QStringLiteral("QA 029"))));
    QCOMPARE(m->rowCount(), total);
    QVERIFY(!m->listPending());
    QCOMPARE(m->value(total - 1, QStringLiteral("Kennung")).toString(), QStringLiteral("TM 0001"));

    // After a change the search runs again and the current record's row stays, though it lies
    // beyond the first rows.
    m_overview->setCurrentRow(20);
    m_overview->searchKeepingRow();
    QCOMPARE(m_overview->currentRow(), 20);
    QCOMPARE(m->rowCount(), total);
    QCOMPARE(m_overview->details().identifier, expected.at(20));

    // A new search before the rest arrived: the old rest is dropped, the new list stands.
    m_overview->search();
    m_overview->setSearchText(QStringLiteral("QA 01"));
    m_overview->search();
    QCOMPARE(m->rowCount(), 5);
    QVERIFY(completed.wait(20000));
    QCOMPARE(identifiers(), expected.mid(expected.indexOf(QStringLiteral("QA 010")), 10));
    QTest::qWait(200);
    QCOMPARE(m->rowCount(), 10);
}

// A file lists its first rows at once only while no identifier holds a character that the
// German and the case-free order rank differently; one such identifier and the list is read
// whole, in the German order.
void tst_OverviewController::fileWithUnusualIdentifierReadsAtOnce()
{
    // On a server this list always comes in two steps, so the test applies to files only.
    if (TestRegister::onServer())
        QSKIP("Ein Server liest lange Listen immer in zwei Schritten.");
    OverviewModel *m = m_overview->model();
    // With the seeded identifiers alone, three first rows are read at once and the rest is
    // pending.
    m->setFirstRows(3);
    m_overview->setSorted(true);
    m_overview->search();
    QVERIFY(m->listPending());
    QSignalSpy completed(m, &OverviewModel::listCompleted);
    QVERIFY(completed.wait(20000));

    // Adding "Öl 1" makes the file read the list whole: nothing pending, 9 rows, and Öl 1 sorted
    // right after MS 0002.
    addInstrument(700, QStringLiteral("Öl 1"));
    m_overview->search();
    QVERIFY(!m->listPending());
    QCOMPARE(m->rowCount(), 9);
    QCOMPARE(identifiers().mid(5, 3), (QStringList{"MS 0001", "MS 0002", "Öl 1"}));

    QSqlQuery q(m_reg->data.db());
    // Renaming the record to "OL 1" removes the umlaut, and the two-step read returns.
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET Kennung = ? WHERE ID_Verwaltung = 700"), {QStringLiteral("OL 1")}, "Test"));
    m_overview->search();
    QVERIFY(m->listPending());
}

void tst_OverviewController::searchList()
{
    // Fourteen entries: an empty one first, "." second, and "MS" at index 3; by name the same
    // index holds the kind name.
    QStringList codes = m_overview->searchList();
    QCOMPARE(codes.size(), 14);
    QCOMPARE(codes.first(), QString());
    QCOMPARE(codes.at(1), QStringLiteral("."));
    QCOMPARE(codes.at(3), QStringLiteral("MS"));
    m_overview->setByName(true);
    QCOMPARE(m_overview->searchList().at(3), QStringLiteral("Messschieber"));
}

void tst_OverviewController::rowColours()
{
    OverviewModel *m = m_overview->model();
    // No background until colouring is switched on.
    QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
    m_overview->setColouring(true);
    // The colour is checked in columns 3 and 0, so it applies to more than one cell of the row.
    m_overview->setReferenceDate(QDate(2013, 11, 13));
    // 10.11.2012 + 370 days is within 370,8 days; DS 0001 is "Defekt".
    QCOMPARE(m->data(m->index(rowOf(QStringLiteral("MS 0001")), 3), Qt::BackgroundRole).value<QColor>(),
             DueDateRule::colour(DueDateRule::Colour::InOrder));
    QCOMPARE(m->data(m->index(rowOf(QStringLiteral("DS 0001")), 0), Qt::BackgroundRole).value<QColor>(),
             DueDateRule::colour(DueDateRule::Colour::NotInOrder));
    // Three days later, 371 days after 10.11.2012, exceed 370,8 days and MS 0001 is due.
    m_overview->setReferenceDate(QDate(2013, 11, 16));
    QCOMPARE(m->data(m->index(rowOf(QStringLiteral("MS 0001")), 0), Qt::BackgroundRole).value<QColor>(),
             DueDateRule::colour(DueDateRule::Colour::Due));
    // A reference date before the last inspection of 10.11.2012 gives Implausible.
    m_overview->setReferenceDate(QDate(2012, 11, 1));
    QCOMPARE(m->data(m->index(rowOf(QStringLiteral("MS 0001")), 0), Qt::BackgroundRole).value<QColor>(),
             DueDateRule::colour(DueDateRule::Colour::Implausible));
}

void tst_OverviewController::detailsOfTheCurrentRecord()
{
    // details() follows setCurrentRow; holderSecond keeps its leading space as stored.
    m_overview->setCurrentRow(rowOf(QStringLiteral("DS 0001")));
    const auto &d = m_overview->details();
    QCOMPARE(d.identifier, QStringLiteral("DS 0001"));
    QCOMPARE(d.kindName, QStringLiteral("Drehmomentschlüssel"));
    QCOMPARE(d.kindCode, QStringLiteral("DS"));
    QCOMPARE(d.holderFirst, QStringLiteral("Abteilung"));
    QCOMPARE(d.holderSecond, QStringLiteral(" Motorenbau"));
    QCOMPARE(d.place, QStringLiteral("Werk. Halle2"));
    QCOMPARE(d.state, QStringLiteral("Defekt"));
    // The range and address IDs are those of the seeded DS 0001 record.
    QCOMPARE(d.rangeId, 1562);
    QVERIFY(!d.range.isEmpty());
    QVERIFY(!d.values[0].isEmpty());
    QCOMPARE(d.addressId, 22);
    QVERIFY(!d.addressName.isEmpty());
    QVERIFY(d.warning); // not in order
    QCOMPARE(d.lastInspection, QStringLiteral("10.11.2012"));
}

void tst_OverviewController::lockLamps()
{
    // The identifier group unlocks without a prompt and shows Green; the calibration group shows
    // one warning when unlocked, none when locked again, and then its lamp is Off.
    QCOMPARE(m_overview->lamp(Group::Identifier), Lamp::Off);
    m_overview->toggleLock(Group::Identifier);
    QVERIFY(m_overview->groupUnlocked(Group::Identifier));
    QCOMPARE(m_overview->lamp(Group::Identifier), Lamp::Green);
    QVERIFY(m_reg->prompter.records().isEmpty());
    m_overview->toggleLock(Group::Calibration);
    QCOMPARE(m_reg->prompter.messages(),
             QStringList{QStringLiteral("Achtung das Ändern der Prüfwerte und des Messbereichs wirkt sich auf \n"
                                        "alle Messmittel mit den gleichen Prüfschritten aus.")});
    QVERIFY(m_overview->groupUnlocked(Group::Calibration));
    m_overview->toggleLock(Group::Calibration); // locking again asks nothing
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QCOMPARE(m_overview->lamp(Group::Calibration), Lamp::Off);
}

void tst_OverviewController::lookUps()
{
    m_overview->setCurrentRow(rowOf(QStringLiteral("DS 0001"))); // held by a department
    // true narrows the holder list to 2 entries, false gives all 6.
    QVector<OverviewController::Item> narrowed = m_overview->holdersBySecondName(true);
    QCOMPARE(narrowed.size(), 2);
    QCOMPARE(narrowed.at(0).text, QStringLiteral(" Motorenbau"));
    QCOMPARE(narrowed.at(1).text, QStringLiteral(" Prüfstand"));
    QCOMPARE(m_overview->holdersBySecondName(false).size(), 6);
    m_overview->setCurrentRow(rowOf(QStringLiteral("TM 0001"))); // at "Werk. Halle1"/"Werkbank"
    // The compartments offered for TM 0001, in the order returned.
    const auto compartments = m_overview->compartments();
    QStringList texts;
    for (const auto &i : compartments)
        texts << i.text;
    QCOMPARE(texts, (QStringList{"Schrank Nr.1/2", "Schrank Nr.2/oben", "Werkbank"}));
    QCOMPARE(m_overview->places().size(), 5);
    QCOMPARE(m_overview->states().size(), 8);
    QCOMPARE(m_overview->kinds().size(), 13);
}

void tst_OverviewController::changesAreStored()
{
    const int row = rowOf(QStringLiteral("MS 0001"));
    m_overview->setCurrentRow(row);
    // Each setter stores at once: the SQL read below sees all four values without any separate
    // save call.
    m_overview->setHolder(5);
    m_overview->setState(7);
    m_overview->setInterval(6);
    m_overview->setRemark(QStringLiteral("Neue Bemerkung"));
    QCOMPARE(m_overview->details().holderSecond, QStringLiteral(" Prüfstand"));
    QCOMPARE(m_overview->details().state, QStringLiteral("Zur Reparatur"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Anwender || '|' || Status || '|' || Intervall || '|' || Bemerkung "
                                          "FROM Verwaltung WHERE Kennung = 'MS 0001'")).toString(),
             QStringLiteral("5|7|6|Neue Bemerkung"));
    // The grid shows the change.
    QCOMPARE(m_overview->model()->value(row, QStringLiteral("Status")).toInt(), 7);
    // A remark longer than its column is cut to 200 characters.
    m_overview->setRemark(QString(250, QLatin1Char('x')));
    // 250 characters are stored as 200.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT length(Bemerkung) FROM Verwaltung WHERE Kennung = 'MS 0001'")).toInt(), 200);
}

void tst_OverviewController::readOnlyChangesNothing()
{
    // The register is reopened through the Direct group and a guest logs in; every change below
    // must then be refused without any prompt.
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    m_overview->setCurrentRow(0);
    m_overview->toggleLock(Group::Identifier);
    QVERIFY(!m_overview->groupUnlocked(Group::Identifier));
    m_overview->setHolder(5);
    m_overview->toggleDateMode();
    QVERIFY(!m_overview->dateMode());
    m_overview->setPictureChoiceUnlocked(true);
    QVERIFY(!m_overview->pictureChoiceUnlocked());
    m_overview->setPicture(7);
    QVERIFY(m_reg->prompter.records().isEmpty());
    // The holder stays 4 and the picture 0, and no cell of the grid is editable.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Anwender FROM Verwaltung WHERE Kennung = 'DM 0001'")).toInt(), 4);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Bild FROM Verwaltung WHERE Kennung = 'DM 0001'")).toInt(), 0);
    QVERIFY(!(m_overview->model()->flags(m_overview->model()->index(0, 0)) & Qt::ItemIsEditable));
}

void tst_OverviewController::gridEditsFollowWriteProtection()
{
    // Write protection is on by default, so setData is refused until it is lifted; the ID column
    // stays read-only even then.
    OverviewModel *m = m_overview->model();
    const QModelIndex remark = m->index(rowOf(QStringLiteral("MS 0002")), m->column(QStringLiteral("Bemerkung")));
    QVERIFY(m_overview->writeProtected());
    QVERIFY(!m->setData(remark, QStringLiteral("geschützt")));
    m_overview->setWriteProtected(false);
    QVERIFY(m->setData(remark, QStringLiteral("im Raster geändert")));
    QCOMPARE(m->data(remark).toString(), QStringLiteral("im Raster geändert"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE Kennung = 'MS 0002'")).toString(),
             QStringLiteral("im Raster geändert"));
    QVERIFY(!(m->flags(m->index(0, m->column(QStringLiteral("ID_Verwaltung")))) & Qt::ItemIsEditable));
}

void tst_OverviewController::dateMode()
{
    m_overview->setCurrentRow(rowOf(QStringLiteral("MS 0001")));
    // Ok is scripted as the answer to the prompt that unlocking raises; clear then drops that
    // prompt's record.
    m_reg->prompter.answer(Prompter::Answer::Ok);
    m_overview->toggleLock(Group::Calibration); // unlocked before: the second " O K " still locks it
    QVERIFY(m_overview->groupUnlocked(Group::Calibration));
    m_reg->prompter.clear();
    QCOMPARE(m_overview->dateModeCaption(), QStringLiteral("Datum bearbeiten"));
    // Date mode changes the caption to " O K " and the lamp to Blue.
    m_overview->toggleDateMode();
    QCOMPARE(m_overview->dateModeCaption(), QStringLiteral(" O K "));
    QCOMPARE(m_overview->lamp(Group::Calibration), Lamp::Blue);
    // The last inspection is stored without asking; the first inspection asks, and the scripted No
    // keeps 01.11.2012 while Yes stores 02.01.2020.
    m_overview->storeLastInspection(QDate(2026, 12, 1));
    QCOMPARE(m_overview->details().lastInspection, QStringLiteral("01.12.2026"));
    m_reg->prompter.answer(Prompter::Answer::No);
    m_overview->storeFirstInspection(QDate(2020, 1, 2));
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Möchten Sie wirklich erste Prüfung ändern?"));
    QCOMPARE(m_overview->details().firstInspection, QStringLiteral("01.11.2012"));
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_overview->storeFirstInspection(QDate(2020, 1, 2));
    QCOMPARE(m_overview->details().firstInspection, QStringLiteral("02.01.2020"));
    // Leaving date mode locks the calibration group again and turns its lamp Off.
    m_overview->toggleDateMode();
    QCOMPARE(m_overview->lamp(Group::Calibration), Lamp::Off);
    QVERIFY(!m_overview->groupUnlocked(Group::Calibration));
}

void tst_OverviewController::identifierWarning()
{
    // Exactly one warning, whose text is checked at its start and its end.
    m_overview->identifierClicked();
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Warning);
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Achtung\n\nÄndern Sie die Kennung nur im Notfall.")));
    QVERIFY(m_reg->prompter.lastMessage().endsWith(QStringLiteral("Messschieber 0002\n\nMS 0002")));
}

void tst_OverviewController::pictureChoice()
{
    // A small JPEG is built in memory and inserted as picture 5.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPEG"));
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (5, ?, ?, ?)"),
                      {jpeg, QStringLiteral("Messschieber"), QStringLiteral("ms.jpg")}, "Test: Bild anlegen"));
    m_overview->setPictureShown(true);
    m_overview->setCurrentRow(rowOf(QStringLiteral("MS 0001")));
    // MS 0001 has picture 0, shown as "Ohne Bild" with no bytes; pictures() lists 5 first and
    // "Ohne Bild" last.
    QCOMPARE(m_overview->details().pictureId, 0);
    QCOMPARE(m_overview->details().pictureName, QStringLiteral("Ohne Bild"));
    QVERIFY(m_overview->picture().isEmpty()); // "Kein Bild"
    QCOMPARE(m_overview->pictures(), (QVector<OverviewController::Item>{{5, "Messschieber"}, {0, "Ohne Bild"}}));

    // Locked at first: choosing stores nothing.
    QVERIFY(!m_overview->pictureChoiceUnlocked());
    // While the choice is locked the record's picture stays 0.
    m_overview->setPicture(5);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Bild FROM Verwaltung WHERE Kennung = 'MS 0001'")).toInt(), 0);

    m_overview->setPictureChoiceUnlocked(true);
    m_overview->setPicture(5);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Bild FROM Verwaltung WHERE Kennung = 'MS 0001'")).toInt(), 5);
    QCOMPARE(m_overview->details().pictureName, QStringLiteral("Messschieber"));
    // The bytes come back exactly as inserted, and no prompt was raised.
    QVERIFY(m_overview->picture() == jpeg);
    QVERIFY(m_reg->prompter.records().isEmpty());

    // "Bild" cleared: no picture for any record.
    m_overview->setPictureShown(false);
    // With pictures not shown, picture() is empty even for a record that has one.
    QVERIFY(m_overview->picture().isEmpty());
    m_overview->setPictureShown(true);

    // The picture replaced on page "Info": the overview reads it again.
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Bilder SET Bild = ? WHERE ID_Bilder = 5"), {QByteArray("neu")}, "Test: Bild ersetzen"));
    m_overview->picturesChanged();
    QCOMPARE(m_overview->picture(), QByteArray("neu"));

    // Back to "Ohne Bild"; locking again stops choosing.
    m_overview->setPicture(0);
    // Picture 0 gives empty bytes; once the choice is locked again, choosing 5 leaves 0 stored.
    QVERIFY(m_overview->picture().isEmpty());
    m_overview->setPictureChoiceUnlocked(false);
    m_overview->setPicture(5);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Bild FROM Verwaltung WHERE Kennung = 'MS 0001'")).toInt(), 0);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop serves
// QSignalSpy::wait and the QTRY checks.
QTEST_GUILESS_MAIN(tst_OverviewController)
#include "tst_OverviewController.moc"
