/*
 * Tests the change-log page's classes against an opened test register. init() logs in as Admin,
 * empties the log and resets its counter, then writes seven entries in five transactions, which
 * add() dates to five days 20 days apart. ChangeLogBrowser is used directly for filters and sort
 * order, and through ChangeLogController for paging, rights, verification and printing. The
 * register's prompter collects the messages the controller shows, and tests compare them word for
 * word. Entries are compared as "key:new value" strings built by keys(), in the order the browser
 * holds them.
 */
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogBrowser.h"
#include "register/ChangeLogController.h"
#include "print/PdfReportOutput.h"
#include "support/OpenRegister.h"
#include "support/PdfText.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using Filter = ChangeLogBrowser::Filter;
using Column = ChangeLogBrowser::Column;

// Reading the change log as page "Änderungsprotokoll" does: the filters, the German order, the
// pages, what a login without "rwa" may see, "Protokoll prüfen" and the print.
class tst_ChangeLogBrowser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void sortsInGermanOrder_data();
    void sortsInGermanOrder();
    void pagesThroughALongLog();
    void loginWithoutAdministrationSeesOneInstrument();
    void verifyReportsProgressAndNamesTheEntry();
    void printsTheSelectionWithTheChainsHead();
    void longPrintAsksFirst();

private:
    // Appends entries as `user` and, when `time` is valid, dates them (UTC) so.
    bool add(const QString &user, const QList<ChangeEntry> &entries, const QDateTime &time);
    // Each fixture entry changes the field Bemerkung, with no old value and no reason; only table,
    // row, key and new value vary.
    static ChangeEntry change(const QString &table, qint64 row, const QString &key, const QString &newValue)
    {
        return ChangeEntry{QStringLiteral("geändert"), table, row, key, QStringLiteral("Bemerkung"), {}, newValue, {}};
    }
    QStringList keys(const ChangeLogBrowser &browser) const;
    void useRights(int level);

    TestEnvironment m_env;
    // Recreated by each init(), so each test starts from the same seven entries.
    std::unique_ptr<OpenRegister> m_reg;
};

void tst_ChangeLogBrowser::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // The log of this register starts here.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM [Änderungsprotokoll]")));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Inc SET [ÄnderungsprotokollInc] = 0")));
    // Entries 1 and 2 (Admin) fall on the first day, entry 3 (Meier) 20 days later, entry 4
    // (meister) 40 days, entries 5 and 6 (Admin) 60 days and entry 7 (Admin) 80 days. Instrument
    // MS 0001 is row 1 of Verwaltung and holds entries 1, 2 and 7.
    const QDateTime march(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    QVERIFY(add(QStringLiteral("Admin"),
                {change(QStringLiteral("Verwaltung"), 1, QStringLiteral("MS 0001"), QStringLiteral("eins")),
                 change(QStringLiteral("Verwaltung"), 1, QStringLiteral("MS 0001"), QStringLiteral("zwei"))},
                march));
    QVERIFY(add(QStringLiteral("Meier"), {change(QStringLiteral("Verwaltung"), 2, QStringLiteral("Öse 7"), QStringLiteral("drei"))},
                march.addDays(20)));
    QVERIFY(add(QStringLiteral("meister"), {change(QStringLiteral("Verwaltung"), 3, QStringLiteral("ms 0002"), QStringLiteral("vier"))},
                march.addDays(40)));
    QVERIFY(add(QStringLiteral("Admin"),
                {change(QStringLiteral("Namen"), 5, QStringLiteral("Müller"), QStringLiteral("fünf")),
                 change(QStringLiteral("Lagerort"), 9, QStringLiteral("Regal_1"), QStringLiteral("sechs"))},
                march.addDays(60)));
    QVERIFY(add(QStringLiteral("Admin"), {change(QStringLiteral("Verwaltung"), 1, QStringLiteral("MS 0001"), QStringLiteral("sieben"))},
                march.addDays(80)));
}

void tst_ChangeLogBrowser::cleanup()
{
    m_reg.reset();
    ChangeLog::clearActor();
}

bool tst_ChangeLogBrowser::add(const QString &user, const QList<ChangeEntry> &entries, const QDateTime &time)
{
    // Admin is written as user 1; any other user is written with a NULL user id but with the name.
    ChangeLog::setActor(user == QLatin1String("Admin") ? QVariant(1) : QVariant(), user);
    {
        Transaction t(m_reg->data.db());
        QString error;
        if (!ChangeLog::append(m_reg->data.db(), entries, &error) || !t.commit()) {
            qWarning() << error;
            return false;
        }
    }
    if (!time.isValid())
        return true;
    QSqlQuery q(m_reg->data.db());
    // Redates the entries just written, taken as the last entries.size() IDs; this holds while IDs
    // run from 1 without gaps, as init() sets up. After the second add the log holds 3 entries and
    // n is 1, so only ID 3 is redated.
    return Sql::exec(q, QStringLiteral("UPDATE [Änderungsprotokoll] SET Zeit = ? WHERE ID_Protokoll > "
                                       "(SELECT COUNT(*) FROM [Änderungsprotokoll]) - ?"),
                     {time.toString(Qt::ISODateWithMs), qint64(entries.size())}, "Test: Zeit setzen");
}

QStringList tst_ChangeLogBrowser::keys(const ChangeLogBrowser &browser) const
{
    QStringList list;
    for (const ChangeLogBrowser::Entry &e : browser.entries())
        list << e.key + QLatin1Char(':') + e.newValue.toString();
    return list;
}

void tst_ChangeLogBrowser::useRights(int level)
{
    // Copies the session's rights, changes only the level, and sets them back.
    Rights rights = m_reg->session.rights();
    rights.level = level;
    m_reg->session.setRights(rights);
}

void tst_ChangeLogBrowser::filters_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("expected"); // newest first
    const QDate march10(2026, 3, 10);
    // Builds a Filter by applying a setter to a default one, so each row states only the fields it
    // narrows.
    auto f = [](auto set) {
        Filter filter;
        set(filter);
        return filter;
    };
    // Without a filter the list is newest first, entry 7 down to entry 1.
    QTest::newRow("nothing narrows") << Filter{}
                                     << QStringList{"MS 0001:sieben", "Regal_1:sechs", "Müller:fünf", "ms 0002:vier",
                                                    "Öse 7:drei", "MS 0001:zwei", "MS 0001:eins"};
    QTest::newRow("one instrument by its row")
        << f([](Filter &x) { x.instrument = 1; }) << QStringList{"MS 0001:sieben", "MS 0001:zwei", "MS 0001:eins"};
    // Identifiers match by prefix, ignoring case: "ms 000" finds both MS 0001 and ms 0002.
    QTest::newRow("identifier begins with, any case")
        << f([](Filter &x) { x.identifier = QStringLiteral("ms 000"); })
        << QStringList{"MS 0001:sieben", "ms 0002:vier", "MS 0001:zwei", "MS 0001:eins"};
    QTest::newRow("umlaut identifier") << f([](Filter &x) { x.identifier = QStringLiteral("Öse"); })
                                       << QStringList{"Öse 7:drei"};
    // _ must match only itself, not any single character, so only Regal_1 is found.
    QTest::newRow("underscore stands for itself") << f([](Filter &x) { x.identifier = QStringLiteral("Regal_"); })
                                                  << QStringList{"Regal_1:sechs"};
    // % must match only a percent sign, and no identifier holds one, so nothing is found.
    QTest::newRow("percent finds only a percent") << f([](Filter &x) { x.identifier = QStringLiteral("%"); })
                                                  << QStringList{};
    // The text must be taken as a user name; read as SQL it would match every row.
    QTest::newRow("quote is text, not statement")
        << f([](Filter &x) { x.user = QStringLiteral("x' OR '1'='1"); }) << QStringList{};
    // "me" matches Meier and meister, ignoring case, but not Admin.
    QTest::newRow("user begins with") << f([](Filter &x) { x.user = QStringLiteral("me"); })
                                      << QStringList{"ms 0002:vier", "Öse 7:drei"};
    QTest::newRow("table") << f([](Filter &x) { x.table = QStringLiteral("Namen"); }) << QStringList{"Müller:fünf"};
    // From day 40 on includes entry 4, written at 9:00 on that day.
    QTest::newRow("from a day on") << f([march10](Filter &x) { x.from = march10.addDays(40); })
                                   << QStringList{"MS 0001:sieben", "Regal_1:sechs", "Müller:fünf", "ms 0002:vier"};
    // Up to day 20 includes that whole day, so entry 3 at 9:00 on it is kept.
    QTest::newRow("up to a day, that day included")
        << f([march10](Filter &x) { x.to = march10.addDays(20); }) << QStringList{"Öse 7:drei", "MS 0001:zwei", "MS 0001:eins"};
    // Day 1 to day 70 with user ADMIN leaves only the two Admin entries of day 60; days 0 and 80
    // fall outside the span.
    QTest::newRow("span and user together")
        << f([march10](Filter &x) {
               x.from = march10.addDays(1);
               x.to = march10.addDays(70);
               x.user = QStringLiteral("ADMIN");
           })
        << QStringList{"Regal_1:sechs", "Müller:fünf"};
}

void tst_ChangeLogBrowser::filters()
{
    QFETCH(Filter, filter);
    QFETCH(QStringList, expected);
    ChangeLogBrowser browser;
    browser.setFilter(filter);
    QString error;
    // Reads page 0 of the filtered list; total() counts the whole selection, not just the page.
    QVERIFY2(browser.read(m_reg->data.db(), 0, &error), qPrintable(error));
    QCOMPARE(keys(browser), expected);
    QCOMPARE(browser.total(), qint64(expected.size()));
    // Printing reads the same entries.
    QStringList all;
    // readAll() passes each selected entry to the callback, which returns true to go on.
    QVERIFY(browser.readAll(m_reg->data.db(), [&all](const ChangeLogBrowser::Entry &e) {
        all << e.key + QLatin1Char(':') + e.newValue.toString();
        return true;
    }, &error));
    QCOMPARE(all, expected);
}

void tst_ChangeLogBrowser::sortsInGermanOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // German order: case and umlauts do not push a word behind "Z" (the engines' plain order
    // would give MS 0001, Müller, Regal_1, ms 0002, Öse 7).
    QTest::newRow("identifier ascending")
        << int(ChangeLogBrowser::Key) << int(Qt::AscendingOrder)
        << QStringList{"MS 0001:eins", "MS 0001:zwei", "MS 0001:sieben", "ms 0002:vier", "Müller:fünf", "Öse 7:drei", "Regal_1:sechs", ":Lauf"};
    // Descending reverses the whole list, equal keys included: the MS 0001 entries go sieben,
    // zwei, eins, while ascending lists them oldest first.
    QTest::newRow("identifier descending")
        << int(ChangeLogBrowser::Key) << int(Qt::DescendingOrder)
        << QStringList{":Lauf", "Regal_1:sechs", "Öse 7:drei", "Müller:fünf", "ms 0002:vier", "MS 0001:sieben", "MS 0001:zwei", "MS 0001:eins"};
    QTest::newRow("oldest first")
        << int(ChangeLogBrowser::Time) << int(Qt::AscendingOrder)
        << QStringList{"MS 0001:eins", "MS 0001:zwei", "Öse 7:drei", "ms 0002:vier", "Müller:fünf", "Regal_1:sechs", "MS 0001:sieben"};
    // Ascending by user gives the five Admin entries, then Meier before meister: "mei" is equal
    // without case, and e comes before s. Equal names keep their time order.
    QTest::newRow("user") << int(ChangeLogBrowser::User) << int(Qt::AscendingOrder)
                          << QStringList{"MS 0001:eins", "MS 0001:zwei", "Müller:fünf", "Regal_1:sechs", "MS 0001:sieben",
                                         "Öse 7:drei", "ms 0002:vier"};
}

void tst_ChangeLogBrowser::sortsInGermanOrder()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    // The extra entry is added only for key sorting, and it keeps its own time because add() gets
    // an invalid QDateTime.
    if (column == ChangeLogBrowser::Key) {
        // An entry about a whole run names no row: it comes last, whichever engine sorts.
        QVERIFY(add(QStringLiteral("Admin"),
                    {ChangeEntry{QStringLiteral("übernommen"), QStringLiteral("Verzeichnis"), {}, {}, {}, {}, QStringLiteral("Lauf"), {}}},
                    {}));
    }
    ChangeLogBrowser browser;
    // Column and order come through the data as ints and are cast back here.
    browser.setOrder(Column(column), Qt::SortOrder(order));
    QString error;
    QVERIFY2(browser.read(m_reg->data.db(), 0, &error), qPrintable(error));
    QCOMPARE(keys(browser), expected);
}

void tst_ChangeLogBrowser::pagesThroughALongLog()
{
    QList<ChangeEntry> many;
    // 450 entries for row 4, with keys zero-padded to four digits (LG 0001 to LG 0450) so that
    // text order equals number order; add() gives them all the same time.
    for (int i = 1; i <= 450; ++i)
        many << change(QStringLiteral("Verwaltung"), 4, QStringLiteral("LG %1").arg(i, 4, 10, QLatin1Char('0')), QString::number(i));
    QVERIFY(add(QStringLiteral("Admin"), many, QDateTime::currentDateTimeUtc()));
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    // Row 4 holds only these 450 entries, since the fixture uses rows 1 to 3 of Verwaltung.
    QVERIFY(controller.showInstrument(4, QStringLiteral("LG")));
    const ChangeLogBrowser &b = controller.browser();
    QCOMPARE(b.total(), qint64(450));
    // With 200 entries per page, 450 entries give pages of 200, 200 and 50, numbered from 0.
    QCOMPARE(b.pageCount(), 3);
    QCOMPARE(b.entries().size(), 200);
    // Newest first, so the last written entry, LG 0450, heads page 0.
    QCOMPARE(b.entries().first().key, QStringLiteral("LG 0450"));
    QCOMPARE(controller.pageText(), QStringLiteral("Seite 1 von 3, 450 Einträge"));
    QVERIFY(controller.goToPage(2));
    QCOMPARE(b.entries().size(), 50);
    QCOMPARE(b.entries().last().key, QStringLiteral("LG 0001"));
    // Beyond the last page stays on the last; a new order starts at page one again.
    QVERIFY(controller.goToPage(7));
    QCOMPARE(b.page(), 2);
    QVERIFY(controller.setOrder(ChangeLogBrowser::Key, Qt::AscendingOrder));
    QCOMPARE(b.page(), 0);
    QCOMPARE(b.entries().first().key, QStringLiteral("LG 0001"));
    QCOMPARE(b.entries().at(199).key, QStringLiteral("LG 0200"));
    QVERIFY(controller.goToPage(1));
    QCOMPARE(b.entries().first().key, QStringLiteral("LG 0201"));
    // The last page, which is read from the end, in the same order as the others.
    QVERIFY(controller.goToPage(2));
    QCOMPARE(b.entries().size(), 50);
    QCOMPARE(b.entries().first().key, QStringLiteral("LG 0401"));
    QCOMPARE(b.entries().last().key, QStringLiteral("LG 0450"));
    // None of these steps showed a message.
    QVERIFY(m_reg->prompter.messages().isEmpty());
}

void tst_ChangeLogBrowser::loginWithoutAdministrationSeesOneInstrument()
{
    // Level ReadWrite lacks the "rwa" right that the controller's messages name.
    useRights(Rights::ReadWrite);
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(!controller.mayBrowseAll());
    // showAll() is refused with a message and shows nothing; showInstrument() is then allowed.
    QVERIFY(!controller.showAll());
    QCOMPARE(m_reg->prompter.messages(),
             QStringList{QStringLiteral("Das ganze Änderungsprotokoll sehen nur Benutzer mit dem Recht „rwa“.\n"
                                        "Sie sehen die Änderungen des gewählten Messmittels.")});
    QVERIFY(controller.browser().entries().isEmpty());
    QVERIFY(controller.showInstrument(1, QStringLiteral("MS 0001")));
    // A filter cannot lead out of the instrument.
    Filter other;
    other.identifier = QStringLiteral("Öse");
    other.table = QStringLiteral("Namen");
    // setFilter() succeeds, but the instrument limit still applies: Öse 7 in Namen lies outside
    // row 1, so nothing is found.
    QVERIFY(controller.setFilter(other));
    QCOMPARE(controller.browser().total(), qint64(0));
    other = Filter{};
    other.user = QStringLiteral("Adm");
    // A user filter inside the instrument narrows as usual: "Adm" matches all three MS 0001
    // entries.
    QVERIFY(controller.setFilter(other));
    QCOMPARE(keys(controller.browser()), (QStringList{"MS 0001:sieben", "MS 0001:zwei", "MS 0001:eins"}));
    m_reg->prompter.clear();
    controller.verify();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Das Protokoll prüfen nur Benutzer mit dem Recht „rwa“.")});
    // A time span that ends before it begins is said, and the list stays.
    m_reg->prompter.clear();
    other.from = QDate(2026, 5, 1);
    other.to = QDate(2026, 4, 1);
    // setFilter() returns false and keeps the previous filter, so the three entries stay.
    QVERIFY(!controller.setFilter(other));
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Der Zeitraum ist leer: „von“ liegt nach „bis“.")});
    QCOMPARE(controller.browser().total(), qint64(3));
}

void tst_ChangeLogBrowser::verifyReportsProgressAndNamesTheEntry()
{
    // The fixture dates its entries behind the program's back, which the check would rightly
    // find: this log is written by the program alone.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM [Änderungsprotokoll]")));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Inc SET [ÄnderungsprotokollInc] = 0")));
    // Seven entries without redating, one transaction each, so the chain verifies as written.
    for (int i = 1; i <= 7; ++i)
        QVERIFY(add(QStringLiteral("Admin"), {change(QStringLiteral("Namen"), i, QStringLiteral("Person %1").arg(i), QString::number(i))}, {}));
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(controller.showAll());
    // QSignalSpy records each verifyProgress(done, total) the controller emits while checking.
    QSignalSpy progress(&controller, &ChangeLogController::verifyProgress);
    controller.verify();
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(7));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(7));
    const QString intact = QStringLiteral("Das Änderungsprotokoll ist unversehrt: 7 Einträge geprüft.");
    QCOMPARE(m_reg->prompter.messages(), QStringList{intact});
    QCOMPARE(controller.lastVerification(), intact);
    // An old value rewritten behind the program's back.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE [Änderungsprotokoll] SET Neu = 'acht' WHERE ID_Protokoll = 4")));
    m_reg->prompter.clear();
    controller.verify();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Eintrag 4 wurde außerhalb des Programms verändert.")});
    // verifying() is false again once the check has reported the break.
    QVERIFY(!controller.verifying());
    // Stopped at the first report of progress.
    QObject::connect(&controller, &ChangeLogController::verifyProgress, &controller, [&controller] { controller.cancelVerify(); });
    m_reg->prompter.clear();
    controller.verify();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Die Prüfung wurde abgebrochen.")});
}

void tst_ChangeLogBrowser::printsTheSelectionWithTheChainsHead()
{
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    // The selection is instrument MS 0001 alone, which holds entries 1, 2 and 7.
    QVERIFY(controller.showInstrument(1, QStringLiteral("MS 0001")));
    const QString pdf = m_reg->dir.filePath(QStringLiteral("protokoll.pdf"));
    PdfReportOutput output(pdf);
    QString error;
    QCOMPARE(controller.print(output, &error), ReportRunner::Result::Done);
    const QString text = pdfText(pdf);
    QSqlQuery q(m_reg->data.db());
    // The print names the last entry of the whole log with its hash; here that is entry 7.
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Hash FROM [Änderungsprotokoll] WHERE ID_Protokoll = 7"), "Test") && q.next());
    for (const QString &expected :
         {QStringLiteral("Änderungsprotokoll"), QStringLiteral("Auswahl: Messmittel MS 0001"), QStringLiteral("Einträge: 3"),
          QStringLiteral("Letzter Eintrag des Protokolls: Nr. 7, Hash"), q.value(0).toString(), QStringLiteral("sieben"),
          QStringLiteral("Seite 1 von 1")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
    // Only the instrument's entries, newest first.
    QVERIFY(text.indexOf(QStringLiteral("sieben")) < text.indexOf(QStringLiteral("zwei")));
    QVERIFY(text.indexOf(QStringLiteral("zwei")) < text.indexOf(QStringLiteral("eins")));
    QVERIFY(!text.contains(QStringLiteral("Öse 7")));
    // An empty selection prints nothing and says so.
    Filter none;
    none.user = QStringLiteral("Niemand");
    QVERIFY(controller.setFilter(none));
    // The file is removed first, so its absence afterwards shows that the second print wrote
    // nothing.
    QFile::remove(pdf);
    // An empty selection yields Cancelled and a message instead of a document.
    QCOMPARE(controller.print(output, &error), ReportRunner::Result::Cancelled);
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Die Auswahl enthält keine Einträge.")});
    QVERIFY(!QFile::exists(pdf));
}

void tst_ChangeLogBrowser::longPrintAsksFirst()
{
    QList<ChangeEntry> many;
    // LongPrint entries plus the fixture's seven make the 5.007 that the question names.
    for (int i = 0; i < ChangeLogController::LongPrint; ++i)
        many << change(QStringLiteral("Verwaltung"), 4, QStringLiteral("LG 1"), QString::number(i));
    QVERIFY(add(QStringLiteral("Admin"), many, QDateTime::currentDateTimeUtc()));
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(controller.showAll());
    const QString pdf = m_reg->dir.filePath(QStringLiteral("lang.pdf"));
    PdfReportOutput output(pdf);
    // The prompter answers No to the question, so print() cancels before writing the PDF.
    m_reg->prompter.answer(Prompter::Answer::No);
    QString error;
    QCOMPARE(controller.print(output, &error), ReportRunner::Result::Cancelled);
    QCOMPARE(m_reg->prompter.messages(),
             QStringList{QStringLiteral("Die Auswahl umfasst 5.007 Einträge (etwa 228 Seiten).\n\nTrotzdem drucken?")});
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(tst_ChangeLogBrowser)
#include "tst_ChangeLogBrowser.moc"
