/*
 * Checks CurrentSelection, which turns filter, date-limit and sort settings into a query for one
 * of two list kinds and exposes the result as a QSqlQueryModel with labels for the page. Each test
 * gets a fresh register, logged in as Admin with three inspection dates adjusted, and a selection
 * built on that register's data and prompter. Tests edit settings() and then call build, and
 * identifiers() reads the rows back. Besides the rows, the tests check the statement text,
 * rowCount and the labels, some of which depend on the kind last built.
 */
#include "instruments/CurrentSelection.h"
#include "db/Sql.h"
#include "support/OpenRegister.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Kind = CurrentSelection::Kind;
using Key = CurrentSelection::FilterKey;

// The current selection: "Prüfliste" and "Lagerortliste" with filter, date limit and sort.
class tst_CurrentSelection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyBeforeTheFirstBuild();
    void columnsOfBothLists();
    void everyInstrumentOnceWithOuterJoins();
    void filterAndDate_data();
    void filterAndDate();
    void hostileFilterValueIsLiteral_data();
    void hostileFilterValueIsLiteral();
    void sort_data();
    void sort();
    void labelsAndCaptions();
    void filterEntries_data();
    void filterEntries();
    void settingsForTheTestModule();

private:
    QStringList identifiers();
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<CurrentSelection> m_selection;
};

void tst_CurrentSelection::init()
{
    m_reg = std::make_unique<OpenRegister>();
    // The selection is created before the register is opened and logged in.
    m_selection = std::make_unique<CurrentSelection>(m_reg->data, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // Dates that tell the date limit apart.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = '15.01.2024' WHERE Kennung = 'MS 0001'")));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = '02.02.2024' WHERE Kennung = 'MS 0002'")));
    // TM 0001 gets an empty date, which the date limit excludes.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = '' WHERE Kennung = 'TM 0001'")));
}

void tst_CurrentSelection::cleanup()
{
    // The selection was built on the register's data and prompter, so it is destroyed first.
    m_selection.reset();
    m_reg.reset();
}

QStringList tst_CurrentSelection::identifiers()
{
    // QSqlQueryModel fetches rows in batches; without fetching everything, rowCount would count
    // only what has been loaded so far.
    QSqlQueryModel *m = m_selection->model();
    while (m->canFetchMore())
        m->fetchMore();
    QStringList list;
    for (int r = 0; r < m->rowCount(); ++r)
        list << m->record(r).value(QStringLiteral("Kennung")).toString();
    return list;
}

void tst_CurrentSelection::emptyBeforeTheFirstBuild()
{
    // Before any build, the model already has a column layout but no rows.
    QCOMPARE(m_selection->kind(), Kind::None);
    QCOMPARE(m_selection->model()->rowCount(), 0);
    QCOMPARE(m_selection->model()->record().indexOf(QStringLiteral("KENNUNG")), 1); // FILTERTA
    QCOMPARE(m_selection->listLabel(), QStringLiteral("............."));
}

void tst_CurrentSelection::columnsOfBothLists()
{
    QVERIFY(m_selection->build(Kind::Pruefliste));
    QStringList names;
    const QSqlRecord r = m_selection->model()->record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    QCOMPARE(names, (QStringList{"Kennung", "Werkzeugname", "Lagerort", "Lagerfach", "Messbereich", "Name 1", "Name 2",
                                 "Intervall", "Prüfwert 1", "Prüfwert 2", "Prüfwert 3", "Prüfwert 4", "Prüfwert 5",
                                 "Prüfwert 6", "Prüfwert 7", "Prüfwert 8", "Prüfwert 9", "Prüfwert 10", "Toleranz", "Anrede",
                                 "Vorname", "Name", "Ort", "Strasse", "Telefon", "Bemerkung", "Letzte-Prüfung"}));
    QVERIFY(m_selection->build(Kind::Lagerortliste));
    names.clear();
    const QSqlRecord l = m_selection->model()->record();
    for (int i = 0; i < l.count(); ++i)
        names << l.fieldName(i);
    QCOMPARE(names, (QStringList{"Kennung", "Werkzeugname", "Messbereich", "Name 1", "Name 2", "Lagerort", "Lagerfach", "Bild",
                                 "Bemerkung", "Letzte-Prüfung"}));
}

void tst_CurrentSelection::everyInstrumentOnceWithOuterJoins()
{
    // Points every reference of DS 0002 at values the test expects no other table to hold; the
    // instrument must still appear exactly once in both lists, neither dropped nor repeated.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Typ = 999, Anwender = 999, Lagerort = 999, [Prüfschritte] = 99999, "
                                       "ID_Adresse = 999 WHERE Kennung = 'DS 0002'")));
    for (Kind kind : {Kind::Pruefliste, Kind::Lagerortliste}) {
        QVERIFY(m_selection->build(kind));
        const QStringList ids = identifiers();
        // Eight instruments in all; the model, rowCount and the count label must agree.
        QCOMPARE(ids.size(), 8);
        QCOMPARE(ids.count(QStringLiteral("DS 0002")), 1);
        QCOMPARE(m_selection->rowCount(), 8);
        QCOMPARE(m_selection->countLabel(), QStringLiteral("Daten 8"));
    }
}

void tst_CurrentSelection::filterAndDate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("dateFilter");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("found");
    const QDate feb1(2024, 2, 1);
    // "nothing" lists all eight in Kennung order, the baseline for the other rows.
    QTest::newRow("nothing") << int(Key::Kennung) << "" << false << feb1
                             << QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002", "TM 0001"};
    QTest::newRow("MS") << int(Key::Kennung) << "MS" << false << feb1 << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("ms ignores case") << int(Key::Kennung) << "ms" << false << feb1 << QStringList{"MS 0001", "MS 0002"};
    // A limit earlier than every dated MS entry keeps the DM and DS rows and also drops TM 0001,
    // whose date is empty.
    QTest::newRow("date only") << int(Key::Kennung) << "" << true << QDate(2013, 1, 1)
                               << QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002"};
    // MS 0001's mid-January date lies before the limit and MS 0002's date after it; compared as
    // dd.MM.yyyy text, the mid-January one would sort greater and drop out.
    QTest::newRow("date compared as date, not as text") << int(Key::Kennung) << "MS" << true << feb1 << QStringList{"MS 0001"};
    // The limit day itself is included.
    QTest::newRow("both, on the day") << int(Key::Kennung) << "MS" << true << QDate(2024, 2, 2) << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("kind name") << int(Key::Werkzeugname) << "Druck" << false << feb1 << QStringList{"DM 0001", "DM 0002", "DM L 001"};
    // The value keeps its leading blank; " Motor" matches the stored " Motorenbau" that
    // filterEntries lists.
    QTest::newRow("Name 2") << int(Key::Name2) << " Prüf" << false << feb1 << QStringList{};
    QTest::newRow("Name 2 department") << int(Key::Name2) << " Motor" << false << feb1 << QStringList{"DM 0001", "DS 0001"};
    QTest::newRow("place") << int(Key::Lagerort) << "Werk. Halle2" << false << feb1 << QStringList{"DS 0001", "MS 0001"};
}

void tst_CurrentSelection::filterAndDate()
{
    QFETCH(int, key);
    QFETCH(QString, value);
    QFETCH(bool, dateFilter);
    QFETCH(QDate, date);
    QFETCH(QStringList, found);
    // settings() returns a reference, so these assignments take effect at the next build.
    auto &s = m_selection->settings();
    s.key = Key(key);
    s.value = value;
    s.dateFilter = dateFilter;
    s.date = date;
    QVERIFY(m_selection->build(Kind::Pruefliste));
    QCOMPARE(identifiers(), found);
    QCOMPARE(m_selection->rowCount(), found.size());
}

void tst_CurrentSelection::hostileFilterValueIsLiteral_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    // With pattern matching, "50%" would also take "500 A" and "X_" would take "XAY 1"; the quote
    // must neither break the statement nor let the fragment match every row.
    QTest::newRow("percent") << "50%" << QStringList{"50% A"};
    QTest::newRow("underscore") << "X_" << QStringList{"X_Y 1"};
    QTest::newRow("quote") << "O'" << QStringList{"O'NEIL 1"};
    QTest::newRow("sql") << "' OR 1=1 --" << QStringList{};
}

void tst_CurrentSelection::hostileFilterValueIsLiteral()
{
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    // Five rows with only an id and a Kennung, with ids from 30 upward.
    int id = 30;
    for (const char *identifier : {"50% A", "500 A", "X_Y 1", "XAY 1", "O'NEIL 1"}) {
        QSqlQuery q(m_reg->data.db());
        Sql::prepare(q, QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung) VALUES (?, ?)"), "Teststatement");
        q.addBindValue(id++);
        q.addBindValue(QString::fromUtf8(identifier));
        QVERIFY(Sql::exec(q, "Teststatement"));
    }
    m_selection->settings().value = value;
    QVERIFY(m_selection->build(Kind::Lagerortliste));
    QCOMPARE(identifiers(), found);
}

void tst_CurrentSelection::sort_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("byKennung");
    QTest::addColumn<bool>("byName1");
    QTest::addColumn<QString>("first");
    QTest::newRow("Kennung") << int(Kind::Pruefliste) << true << false << "DM 0001";
    // With no key, the first row is TM 0001, in the database's own order rather than Kennung
    // order.
    QTest::newRow("no key: the database's order") << int(Kind::Pruefliste) << false << false << "TM 0001";
    QTest::newRow("Name 1 alone sorts the Prüfliste") << int(Kind::Pruefliste) << false << true << "DM 0001";
    // Name 1 sorts only the Prüfliste, so the Lagerortliste keeps the database's order.
    QTest::newRow("Name 1 alone leaves the Lagerortliste unsorted") << int(Kind::Lagerortliste) << false << true << "TM 0001";
}

void tst_CurrentSelection::sort()
{
    QFETCH(int, kind);
    QFETCH(bool, byKennung);
    QFETCH(bool, byName1);
    QFETCH(QString, first);
    auto &s = m_selection->settings();
    s.sortKennung = byKennung;
    s.sortName1 = byName1;
    QVERIFY(m_selection->build(Kind(kind)));
    QCOMPARE(identifiers().first(), first);
    // The statement text is checked as well, so a sort clause that happened to give the same first
    // row would still be caught.
    QCOMPARE(m_selection->statement().contains(QLatin1String("Namen.[Name 1] COLLATE DE")), byName1 && kind == int(Kind::Pruefliste));
    QCOMPARE(m_selection->statement().contains(QLatin1String("ORDER BY Verwaltung.Kennung")), byKennung);
}

void tst_CurrentSelection::labelsAndCaptions()
{
    QVERIFY(m_selection->build(Kind::Pruefliste));
    QCOMPARE(m_selection->listLabel(), QStringLiteral("Prüfliste"));
    QCOMPARE(m_selection->reportChoiceLabel(), QStringLiteral("Bitte eine Prüfliste auswählen"));
    QCOMPARE(m_selection->reportChoiceText(), QStringLiteral(">>  PRÜFLISTE"));
    QCOMPARE(m_selection->lagerortListeCaption(), QStringLiteral("Lagerortliste"));
    QVERIFY(m_selection->build(Kind::Lagerortliste));
    QCOMPARE(m_selection->listLabel(), QStringLiteral("Lagerortliste"));
    // The Lagerortliste caption reads differently after each kind is built, spelled as the code
    // returns it.
    QCOMPARE(m_selection->lagerortListeCaption(), QStringLiteral("Lagerordliste"));
    QCOMPARE(m_selection->reportChoiceText(), QStringLiteral(">>  LAGERORTLISTE"));
    // keyLabel follows the key setting without a rebuild.
    m_selection->settings().key = Key::Werkzeugname;
    QCOMPARE(m_selection->keyLabel(), QStringLiteral("Messmittelname"));
}

void tst_CurrentSelection::filterEntries_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("second");
    // Every entry list begins with an empty entry for no filter; the counts and second entries
    // hold for the register's data.
    QTest::newRow("Kennung") << int(Key::Kennung) << 14 << ".";
    QTest::newRow("Werkzeugname") << int(Key::Werkzeugname) << 14 << "Kein Werkzeug";
    QTest::newRow("Name 2") << int(Key::Name2) << 7 << " Motorenbau";
    QTest::newRow("Name 1") << int(Key::Name1) << 7 << "Abteilung";
    QTest::newRow("Lagerort") << int(Key::Lagerort) << 6 << "Ohne";
}

void tst_CurrentSelection::filterEntries()
{
    QFETCH(int, key);
    QFETCH(int, count);
    QFETCH(QString, second);
    m_selection->settings().key = Key(key);
    const QStringList entries = m_selection->filterEntries();
    QCOMPARE(entries.size(), count);
    QCOMPARE(entries.first(), QString());
    QCOMPARE(entries.at(1), second);
}

void tst_CurrentSelection::settingsForTheTestModule()
{
    // The date label stays empty and the refresh option hidden until the date filter is on; the
    // label then shows the date as dd.MM.yyyy after two blanks.
    QCOMPARE(m_selection->testModuleDateLabel(), QString());
    QVERIFY(!m_selection->refreshOptionVisible());
    m_selection->settings().dateFilter = true;
    m_selection->settings().date = QDate(2026, 12, 8);
    QCOMPARE(m_selection->testModuleDateLabel(), QStringLiteral("Dat. <=  08.12.2026"));
    QVERIFY(m_selection->refreshOptionVisible());
}

// Runs with a core application only, without GUI.
QTEST_GUILESS_MAIN(tst_CurrentSelection)
#include "tst_CurrentSelection.moc"
