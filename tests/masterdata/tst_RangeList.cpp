/*
 * Tests RangeList on the template register, which is opened once in initTestCase and shared by
 * every test function together with one RangeList. Each test therefore sets its own filter through
 * choose or showForText before counting. Counting fetches the whole query first, because
 * QSqlQueryModel loads rows in batches. The group check collects the distinct "Gruppe" values in
 * first-seen order. The last tests cover the "Neue Gruppe" entries, which show the full list and
 * then request a jump to a row, and the fixed order of the filter menu.
 */
#include "masterdata/RangeList.h"
#include "db/Sql.h"
#include "support/OpenRegister.h"

#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>

// The shared range list and its group filters, on the template's 4,960 ranges.
class tst_RangeList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entries_data();
    void entries();
    void sameRowsForBarAndDruckmesser();
    void userTextIsLiteral_data();
    void userTextIsLiteral();
    void emptyTextListsRowsWithGroup();
    void newGroupJumps_data();
    void newGroupJumps();
    void menuOrder();

private:
    int rows();
    QStringList groups();
    // m_list is declared after m_reg, so it is destroyed first, while the register it was built
    // from still exists.
    OpenRegister m_reg;
    std::unique_ptr<RangeList> m_list;
};

void tst_RangeList::initTestCase()
{
    QVERIFY(m_reg.open());
    m_list = std::make_unique<RangeList>(m_reg.prompter);
    m_list->setDatabase(m_reg.data.db());
}

int tst_RangeList::rows()
{
    QSqlQueryModel *m = m_list->model();
    // QSqlQueryModel::rowCount only counts fetched rows, so every batch is fetched before
    // counting.
    while (m->canFetchMore())
        m->fetchMore();
    return m->rowCount();
}

QStringList tst_RangeList::groups()
{
    rows();
    QStringList list;
    // The column is found by name, so the check does not depend on the column order of the query.
    const int column = m_list->model()->record().indexOf(QStringLiteral("Gruppe"));
    for (int r = 0; r < m_list->model()->rowCount(); ++r) {
        const QString g = m_list->model()->data(m_list->model()->index(r, column)).toString();
        if (!list.contains(g))
            list << g;
    }
    return list;
}

void tst_RangeList::entries_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("groups"); // empty: not checked
    // "Alles" lists all 4,960 ranges. The other captions pick groups by a word, without regard to
    // case, and "Messuhr" matches two groups. "Dehzahlmesser" picks the same group as "min-1", and
    // "Ohm" matches nothing.
    QTest::newRow("Alles") << "Alles" << 4960 << QStringList{};
    QTest::newRow("Nonius ignores case") << "Nonius" << 165 << QStringList{"0,05 mm Nonius"};
    QTest::newRow("Digital") << "Digital" << 166 << QStringList{"0,02 mm Digital"};
    QTest::newRow("Messuhr finds Uhr") << "Messuhr" << 382 << QStringList{"0,01 mm  Messuhr", "0,001 mm Messuhr"};
    QTest::newRow("Nm") << "Nm" << 1167 << QStringList{"Nm  Drehmomentschl."};
    QTest::newRow("N  Newton") << "N  Newton" << 1 << QStringList{"Newton"};
    QTest::newRow("°C") << "°C" << 176 << QStringList{"°C Temperatur"};
    QTest::newRow("min-1") << "min-1" << 160 << QStringList{"min-1  Drehzahl"};
    QTest::newRow("Dehzahlmesser") << "Dehzahlmesser" << 160 << QStringList{"min-1  Drehzahl"};
    QTest::newRow("dm³/min") << "dm³/min" << 260 << QStringList{"dm³/min Volumenstrom"};
    QTest::newRow("Ohm: none") << "Ohm" << 0 << QStringList{};
}

void tst_RangeList::entries()
{
    QFETCH(QString, caption);
    QFETCH(int, rows);
    QFETCH(QStringList, groups);
    QVERIFY(m_list->choose(caption));
    QCOMPARE(this->rows(), rows);
    if (!groups.isEmpty())
        QCOMPARE(this->groups(), groups);
    // The identifier column is there for the views to hide.
    QVERIFY(m_list->model()->record().indexOf(QStringLiteral("ID_Messwerte")) >= 0);
}

void tst_RangeList::sameRowsForBarAndDruckmesser()
{
    QVERIFY(m_list->choose(QStringLiteral("Bar")));
    const int bar = rows();
    const QStringList barGroups = groups();
    QVERIFY(m_list->choose(QStringLiteral("Druckmesser")));
    QCOMPARE(rows(), bar);
    QCOMPARE(groups(), barGroups);
    QCOMPARE(bar, 651); // "bar  Druckmesser" and "bar Druckmesser"
}

void tst_RangeList::userTextIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    // The text is matched literally: "%" and "_" do not act as wildcards, and the quote and the
    // text made to look like SQL find no rows rather than failing. "0,0" matches as many rows as
    // "mm".
    QTest::newRow("mm") << "mm" << 959;
    QTest::newRow("percent") << "%" << 0;
    QTest::newRow("underscore") << "_" << 0;
    QTest::newRow("quote") << "'" << 0;
    QTest::newRow("sql") << "x' OR '1'='1" << 0;
    QTest::newRow("dot and digit") << "0,0" << 959;
}

void tst_RangeList::userTextIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QVERIFY(m_list->showForText(text));
    QCOMPARE(this->rows(), rows);
}

void tst_RangeList::emptyTextListsRowsWithGroup()
{
    QVERIFY(m_list->showForText(QString()));
    QCOMPARE(rows(), 4960 - 326); // the dial gauges' reserve rows have an empty group text
}

void tst_RangeList::newGroupJumps_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("id"); // -1: no such group
    QTest::newRow("Neue Gruppe") << "Neue Gruppe" << 3811;
    QTest::newRow("Neue Gruppe 2") << "Neue Gruppe 2" << 3938;
    QTest::newRow("Neue Gruppe 3 (the head reads Multi)") << "Neue Gruppe 3" << -1;
    QTest::newRow("Neue Gruppe 10") << "Neue Gruppe 10" << 4954;
}

void tst_RangeList::newGroupJumps()
{
    QFETCH(QString, caption);
    QFETCH(int, id);
    // Clears earlier messages so that only the message from this choice is compared.
    m_reg.prompter.clear();
    m_list->choose(QStringLiteral("Bar"));
    // The spy is created after the "Bar" choice, so only the jump requested by the choice under
    // test is counted.
    QSignalSpy moved(m_list.get(), &RangeList::currentRowRequested);
    const bool found = m_list->choose(caption);
    QCOMPARE(rows(), 4960); // "Alles" first
    if (id < 0) {
        QVERIFY(!found);
        QCOMPARE(m_reg.prompter.messages(), QStringList{QStringLiteral("Kein Ergebniss")});
        return;
    }
    QVERIFY(found);
    QCOMPARE(moved.count(), 1);
    // The signal's first argument is the requested row, which is then mapped to its ID_Messwerte
    // for comparison.
    const int row = moved.first().first().toInt();
    const int idColumn = m_list->model()->record().indexOf(QStringLiteral("ID_Messwerte"));
    QCOMPARE(m_list->model()->data(m_list->model()->index(row, idColumn)).toInt(), id);
}

void tst_RangeList::menuOrder()
{
    QStringList captions;
    for (const auto &e : RangeList::menuEntries())
        captions << e.caption;
    QCOMPARE(captions.first(), QStringLiteral("Alles"));
    // Index 21 is the last filter by unit; the ten "Neue Gruppe" entries take indexes 22 to 31,
    // making 32 in all.
    QCOMPARE(captions.at(21), QStringLiteral("°W     Winkelgrad"));
    QCOMPARE(captions.at(22), QStringLiteral("Neue Gruppe"));
    QCOMPARE(captions.last(), QStringLiteral("Neue Gruppe 10"));
    QCOMPARE(captions.size(), 32);
    QCOMPARE(RangeList::menuHeading(), QStringLiteral("- FILTER  GRUPPE -"));
}

QTEST_GUILESS_MAIN(tst_RangeList)
#include "tst_RangeList.moc"
