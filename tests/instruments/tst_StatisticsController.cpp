/*
 * Tests the controller behind the statistics sub-page. It counts instruments by state into a query
 * model, switches its grid to the info controller's list for counts by kind, and writes grid rows
 * as lines of a text memo. Each test gets a freshly opened register with Admin logged in. After
 * countInstruments the statistics controller shows the info controller's model, which is passed to
 * it in init. The memo starts with three lines, so each test either clears it first or counts
 * lines on top of those three.
 */
#include "instruments/InfoController.h"
#include "db/Sql.h"
#include "instruments/StatisticsController.h"
#include "support/OpenRegister.h"

#include <QTest>

// The register counts and the text document of sub-page "- Statistik -".
class tst_StatisticsController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countStates();
    void countInstrumentsShowsTheInfoList();
    void insertRow();
    void insertAll_data();
    void insertAll();
    void minimumLengthTakesDigitsOnly();
    void clear();

private:
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<InfoController> m_info;
    std::unique_ptr<StatisticsController> m_stats;
};

void tst_StatisticsController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_info = std::make_unique<InfoController>(m_reg->data, m_reg->session, m_reg->prompter);
    m_stats = std::make_unique<StatisticsController>(m_reg->data, *m_info, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_StatisticsController::cleanup()
{
    m_stats.reset();
    m_info.reset();
    m_reg.reset();
}

void tst_StatisticsController::countStates()
{
    QVERIFY(m_stats->countStates());
    QSqlQueryModel *m = m_stats->gridModel();
    QStringList rows;
    // Each row becomes "state=count", and the list is sorted so the check does not depend on the
    // order the query returns.
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->data(m->index(r, 0)).toString() + QLatin1Char('=') + m->data(m->index(r, 1)).toString();
    rows.sort();
    QCOMPARE(rows, (QStringList{"Defekt=1", "In Ordnung=7"}));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Stückzahl"));
}

void tst_StatisticsController::countInstrumentsShowsTheInfoList()
{
    m_stats->countInstruments();
    QCOMPARE(m_stats->source(), StatisticsController::Source::InfoList);
    QCOMPARE(m_stats->gridModel(), m_info->model());
    QCOMPARE(m_info->shown(), InfoController::Shown::CountByKind);
}

void tst_StatisticsController::insertRow()
{
    QVERIFY(m_stats->countStates());
    m_stats->insertRow(0);
    // The three starting lines plus the one inserted row.
    QCOMPARE(m_stats->memo().size(), 4);
    const QString line = m_stats->memo().last();
    QVERIFY(line.endsWith(QStringLiteral("  ")));
    // Row 0 may be either state. A line is the state, two blanks, the count and two blanks.
    QVERIFY(line == QStringLiteral("Defekt  1  ") || line == QStringLiteral("In Ordnung  7  "));
}

void tst_StatisticsController::insertAll_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("fieldWidth"); // of a short field: L + 1, then the separating blank
    // An empty length and "0" both act as 2, so a short field is 3 wide including its blank.
    QTest::newRow("24") << "24" << 25;
    QTest::newRow("empty becomes 2") << "" << 3;
    QTest::newRow("0 counts as 2") << "0" << 3;
}

void tst_StatisticsController::insertAll()
{
    QFETCH(QString, length);
    QFETCH(int, fieldWidth);
    m_stats->countInstruments();
    m_stats->clearMemo();
    m_stats->setMinimumLength(length);
    m_stats->insertAll();
    // An empty length is written back as "2".
    if (length.isEmpty())
        QCOMPARE(m_stats->minimumLength(), QStringLiteral("2"));
    const QStringList memo = m_stats->memo();
    QCOMPARE(memo.size(), 4); // four kinds in use
    for (const QString &line : memo) {
        // No line starts with a blank.
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        QVERIFY(!kind.isEmpty());
    }
    // "Messschieber" has 12 characters: 13 blanks pad it to 25, and one blank separates it, making
    // 26 per field. The first line has two fields, so its length is 52.
    if (fieldWidth == 25) {
        // "Messschieber" (12 characters): padded to 25, then one blank.
        const QString line = memo.filter(QStringLiteral("Messschieber")).first();
        QVERIFY(line.startsWith(QStringLiteral("Messschieber") + QString(13, QLatin1Char(' ')) + QLatin1Char(' ')));
        const QString first = memo.first();
        QCOMPARE(first.size(), 2 * 26);
    } else {
        // Longer fields are written whole, followed by one blank.
        QVERIFY(memo.filter(QStringLiteral("Messschieber ")).size() == 1);
    }
}

void tst_StatisticsController::minimumLengthTakesDigitsOnly()
{
    // Non-digits are dropped, so "1a2-" keeps "12".
    m_stats->setMinimumLength(QStringLiteral("1a2-"));
    QCOMPARE(m_stats->minimumLength(), QStringLiteral("12"));
}

void tst_StatisticsController::clear()
{
    // Before any clearing the memo is "Kalidor" and two empty lines, under a fixed heading.
    QCOMPARE(m_stats->memo(), (QStringList{"Kalidor", "", ""}));
    QCOMPARE(m_stats->heading(), QStringLiteral("Messmittelüberwachung"));
    m_stats->clearMemo();
    QVERIFY(m_stats->memo().isEmpty());
}

QTEST_GUILESS_MAIN(tst_StatisticsController)
#include "tst_StatisticsController.moc"
