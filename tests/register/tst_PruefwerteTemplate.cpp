/*
 * Checks the rows that pruefwerteTemplateRows() builds for the [Prüfwerte] table: their count,
 * strictly ascending identifiers, the group texts and their row counts, where each instrument
 * block lies, the ten reserve sections with their heads and placeholder sub-groups, and the value
 * and tolerance patterns of each group. templateRows() computes the rows once and every slot reads
 * that shared vector. Rows are found by binary search on the identifier or by a linear scan for a
 * group text. shown() renders NULL differently from empty text, so comparisons also catch a
 * difference in NULL-ness.
 */
#include "register/template/PruefwerteTemplate.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Built on the first call and kept for the rest of the run; sameResultOnEveryCall compares a fresh
// call against it.
const std::vector<PruefwertRow> &templateRows()
{
    static const std::vector<PruefwertRow> rows = pruefwerteTemplateRows();
    return rows;
}

// lower_bound needs the rows sorted by id, which rowCountAndIdentifiers checks. With 4960 rows
// spread over ids 0 to 5079, 120 ids are absent, and looking one of them up returns null.
const PruefwertRow *rowById(int id)
{
    const auto &rows = templateRows();
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const PruefwertRow &row, int value) { return row.id < value; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

// Shows NULL and texts apart, so that a comparison fails when only the NULL-ness differs.
QString shown(const QString &text)
{
    // For example, an empty text shows as two quotes, while a null one shows as <NULL>.
    return text.isNull() ? QStringLiteral("<NULL>") : QLatin1Char('"') + text + QLatin1Char('"');
}

// Renders each field of row.werte in order, so the comparison also fails when the number of fields
// differs.
QStringList shownValues(const PruefwertRow &row)
{
    QStringList list;
    for (const QString &w : row.werte)
        list << shown(w);
    return list;
}

// Ten value fields: the given texts, NULL behind them.
QStringList tenValues(const QStringList &given)
{
    // For example, {"0"} gives "0" in quotes followed by nine <NULL> entries.
    QStringList list;
    for (int i = 0; i < 10; ++i)
        list << (i < given.size() ? shown(given.at(i)) : shown(QString()));
    return list;
}

// A row is blank when its range, its tolerance and all of its values are NULL; its group text is
// not looked at.
bool isBlank(const PruefwertRow &row)
{
    return row.messbereich.isNull() && row.toleranz.isNull()
        && std::all_of(row.werte.begin(), row.werte.end(), [](const QString &w) { return w.isNull(); });
}

// Accepts a comma as the decimal mark and ignores surrounding spaces, so "1,2 " gives 1.2. Text
// that does not parse gives NaN, and any comparison with NaN is false, so the check using it
// fails.
double number(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? value : std::nan("");
}

// Scans every row and keeps pointers into the cached vector in id order. A NULL group never
// matches, so the "" group only finds rows whose group text is empty but not null.
std::vector<const PruefwertRow *> rowsOfGroup(const QString &gruppe)
{
    std::vector<const PruefwertRow *> found;
    for (const PruefwertRow &row : templateRows()) {
        if (!row.gruppe.isNull() && row.gruppe == gruppe)
            found.push_back(&row);
    }
    return found;
}

// Group text as a UTF-8 literal with its expected number of rows; the data functions convert it
// with QString::fromUtf8.
struct GroupCount {
    const char *gruppe;
    int rows;
};

// Every group text of the template except the placeholder sub-groups, with its row count.
const GroupCount groupCounts[] = {
    {"0", 1},
    {"0,05 mm Nonius", 165},
    {"0,02 mm Digital", 166},
    {"0,01 mm  Messuhr", 50},
    {"0,001 mm Messuhr", 332},
    {"", 326},
    {"0,01  mm Mikrometer", 120},
    {"0,005 mm Mikrometer", 126},
    {"Nm  Drehmomentschl.", 1167},
    {"bar  Druckmesser", 650},
    {"bar Druckmesser", 1},
    {"°C Temperatur", 176},
    {"min-1  Drehzahl", 160},
    {"dm³/min Volumenstrom", 260},
    {"Neue Gruppe 1", 1},
    {"Neue Gruppe 2", 1},
    {"Multi", 1},
    {"Neue Gruppe 4", 1},
    {"Neue Gruppe 5", 1},
    {"Neue Gruppe 6", 1},
    {"Neue Gruppe 7", 1},
    {"Neue Gruppe 8", 1},
    {"Neue Gruppe 9", 1},
    {"Neue Gruppe 10", 1},
    {"Gewinde", 3},
    {"Newton", 1},
};

// Rows whose group starts with this text, trailing space included, are counted as placeholders
// instead of being listed in groupCounts.
const QString placeholderPrefix = QStringLiteral("Gruppe einfügen ");

// Identifiers of the heads of sections 1 to 10, spaced 127 apart. Entry n-1 is the head of section
// n, and entry n is the first identifier beyond that section.
const int headIds[] = {3811, 3938, 4065, 4192, 4319, 4446, 4573, 4700, 4827, 4954};

} // namespace

class tst_PruefwerteTemplate : public QObject {
    Q_OBJECT
private slots:
    void rowCountAndIdentifiers();
    void sameResultOnEveryCall();
    void groupCount_data();
    void groupCount();
    void noOtherGroups();
    void blockBounds_data();
    void blockBounds();
    void blockOrder();
    void blockHeads_data();
    void blockHeads();
    void exactRows_data();
    void exactRows();
    void sampleRecordRows_data();
    void sampleRecordRows();
    void rangeExamples_data();
    void rangeExamples();
    void tolerancesPerGroup_data();
    void tolerancesPerGroup();
    void caliperPoints_data();
    void caliperPoints();
    void dialGaugePoints();
    void micrometerStartsAtLowerLimit();
    void torqueSeries();
    void percentOfEndValue_data();
    void percentOfEndValue();
    void placeholderGroups();
    void columnWidths();
};

// The ids must rise strictly from 0 to 5079, which rowById's binary search relies on.
void tst_PruefwerteTemplate::rowCountAndIdentifiers()
{
    const auto &rows = templateRows();
    QCOMPARE(rows.size(), size_t(4960));
    QCOMPARE(rows.front().id, 0);
    QCOMPARE(rows.back().id, 5079);
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i - 1].id >= rows[i].id)
            QFAIL(qPrintable(QStringLiteral("identifier %1 follows %2").arg(rows[i].id).arg(rows[i - 1].id)));
    }
}

// Compares a second call with the cached rows field by field through shown(), so a change between
// NULL and empty also counts as a difference.
void tst_PruefwerteTemplate::sameResultOnEveryCall()
{
    const auto again = pruefwerteTemplateRows();
    const auto &rows = templateRows();
    QCOMPARE(again.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(again[i].id, rows[i].id);
        QCOMPARE(shown(again[i].messbereich), shown(rows[i].messbereich));
        QCOMPARE(shown(again[i].gruppe), shown(rows[i].gruppe));
        QCOMPARE(shownValues(again[i]), shownValues(rows[i]));
        QCOMPARE(shown(again[i].toleranz), shown(rows[i].toleranz));
    }
}

void tst_PruefwerteTemplate::groupCount_data()
{
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<int>("count");
    for (const GroupCount &g : groupCounts) {
        const QString gruppe = QString::fromUtf8(g.gruppe);
        // A row for the empty group text gets a readable tag of its own.
        QTest::newRow(gruppe.isEmpty() ? "blank dial-gauge rows" : g.gruppe) << gruppe << g.rows;
    }
    // The head at 4065 carries "Multi" instead.
    QTest::newRow("Neue Gruppe 3") << QStringLiteral("Neue Gruppe 3") << 0;
}

void tst_PruefwerteTemplate::groupCount()
{
    QFETCH(QString, gruppe);
    QFETCH(int, count);
    QCOMPARE(int(rowsOfGroup(gruppe).size()), count);
}

// Every row must carry a group text, and it must either be listed in groupCounts or start with the
// placeholder prefix.
void tst_PruefwerteTemplate::noOtherGroups()
{
    QSet<QString> known;
    for (const GroupCount &g : groupCounts)
        known.insert(QString::fromUtf8(g.gruppe));
    int placeholders = 0;
    for (const PruefwertRow &row : templateRows()) {
        QVERIFY2(!row.gruppe.isNull(), qPrintable(QStringLiteral("row %1 has no group").arg(row.id)));
        if (row.gruppe.startsWith(placeholderPrefix))
            ++placeholders;
        else
            QVERIFY2(known.contains(row.gruppe), qPrintable(QStringLiteral("row %1: %2").arg(row.id).arg(row.gruppe)));
    }
    // The listed counts add up to 3714, and 3714 plus the 1246 placeholder rows gives exactly the
    // 4960 rows of the template.
    QCOMPARE(placeholders, 1246);
}

// Inclusive id range for each block. The two calipers, the two dial gauges and the blank reserve
// share 1 to 1069, and both micrometers share 1070 to 1345. The single "bar Druckmesser" row,
// written with one space, is a separate group and is not listed here.
void tst_PruefwerteTemplate::blockBounds_data()
{
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("vernier calipers") << QStringLiteral("0,05 mm Nonius") << 1 << 1069;
    QTest::newRow("digital calipers") << QStringLiteral("0,02 mm Digital") << 1 << 1069;
    QTest::newRow("dial gauges 0,01") << QStringLiteral("0,01 mm  Messuhr") << 1 << 1069;
    QTest::newRow("dial gauges 0,001") << QStringLiteral("0,001 mm Messuhr") << 1 << 1069;
    QTest::newRow("dial-gauge reserve") << QStringLiteral("") << 1 << 1069;
    QTest::newRow("micrometers 0,01") << QStringLiteral("0,01  mm Mikrometer") << 1070 << 1345;
    QTest::newRow("micrometers 0,005") << QStringLiteral("0,005 mm Mikrometer") << 1070 << 1345;
    QTest::newRow("torque") << QStringLiteral("Nm  Drehmomentschl.") << 1346 << 2512;
    QTest::newRow("pressure") << QStringLiteral("bar  Druckmesser") << 2513 << 3163;
    QTest::newRow("temperature") << QStringLiteral("°C Temperatur") << 3164 << 3369;
    QTest::newRow("speed") << QStringLiteral("min-1  Drehzahl") << 3380 << 3539;
    QTest::newRow("flow") << QStringLiteral("dm³/min Volumenstrom") << 3544 << 3803;
}

// rowsOfGroup returns rows in id order, so the first and last rows hold the lowest and highest
// ids.
void tst_PruefwerteTemplate::blockBounds()
{
    QFETCH(QString, gruppe);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const auto rows = rowsOfGroup(gruppe);
    QVERIFY(!rows.empty());
    QVERIFY2(rows.front()->id >= lowest, qPrintable(QString::number(rows.front()->id)));
    QVERIFY2(rows.back()->id <= highest, qPrintable(QString::number(rows.back()->id)));
}

void tst_PruefwerteTemplate::blockOrder()
{
    // The blocks follow one another without interleaving.
    const QStringList order = {QStringLiteral("0"),
                               QStringLiteral("0,05 mm Nonius"),
                               QStringLiteral("0,02 mm Digital"),
                               QStringLiteral("0,01 mm  Messuhr"),
                               QStringLiteral("0,001 mm Messuhr"),
                               QStringLiteral(""),
                               QStringLiteral("0,01  mm Mikrometer"),
                               QStringLiteral("0,005 mm Mikrometer"),
                               QStringLiteral("Nm  Drehmomentschl."),
                               QStringLiteral("°C Temperatur"),
                               QStringLiteral("min-1  Drehzahl"),
                               QStringLiteral("dm³/min Volumenstrom"),
                               QStringLiteral("Neue Gruppe 1")};
    // Each group's last id must lie below the next group's first id, so neighbouring groups in
    // this list cannot overlap. The pressure blocks are not part of this list.
    for (int i = 1; i < order.size(); ++i) {
        const auto before = rowsOfGroup(order.at(i - 1));
        const auto after = rowsOfGroup(order.at(i));
        QVERIFY(!before.empty() && !after.empty());
        QVERIFY2(before.back()->id < after.front()->id, qPrintable(order.at(i)));
    }
}

// Heads 1 to 3 have individual texts, with the third carrying "Multi". Heads 4 to 10 take their id
// from headIds and all share the same range text.
void tst_PruefwerteTemplate::blockHeads_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<QString>("messbereich");
    const QString neues = QStringLiteral("Neues Messwerkzeug");
    QTest::newRow("1") << 3811 << QStringLiteral("Neue Gruppe 1") << QStringLiteral("ab hier Gewindelehre");
    QTest::newRow("2") << 3938 << QStringLiteral("Neue Gruppe 2") << QStringLiteral("ab hier Dynamometer");
    QTest::newRow("3 multimeters") << 4065 << QStringLiteral("Multi") << QStringLiteral("Volt Amper Ohm");
    for (int n = 4; n <= 10; ++n)
        QTest::addRow("%d", n) << headIds[n - 1] << QStringLiteral("Neue Gruppe %1").arg(n) << neues;
}

// Every head holds "0" as its first value and NULL in the other nine, and its tolerance is "
// v.M." with two leading spaces.
void tst_PruefwerteTemplate::blockHeads()
{
    QFETCH(int, id);
    QFETCH(QString, gruppe);
    QFETCH(QString, messbereich);
    const PruefwertRow *row = rowById(id);
    QVERIFY(row);
    QCOMPARE(shown(row->gruppe), shown(gruppe));
    QCOMPARE(shown(row->messbereich), shown(messbereich));
    QCOMPARE(shownValues(*row), tenValues({QStringLiteral("0")}));
    QCOMPARE(shown(row->toleranz), shown(QStringLiteral("  v.M.")));
}

// Row 0 holds "0" in every field, ten values included. The thread and dynamometer rows pass
// QString() as the tolerance, so a NULL tolerance is expected there rather than an empty one.
void tst_PruefwerteTemplate::exactRows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("messbereich");
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<QString>("toleranz");
    const QString zero = QStringLiteral("0");
    QTest::newRow("no test values") << 0 << zero << zero
                                    << tenValues(QStringList(10, zero)) << zero;
    // This is the range that the sample DM 0001 of a new register points to.
    QTest::newRow("sample pressure gauge")
        << 2693 << QStringLiteral(" 0 - 6  bar") << QStringLiteral("bar Druckmesser")
        << tenValues({QStringLiteral("1,2 "), QStringLiteral("3,6 "), QStringLiteral("6")})
        << QStringLiteral("1,6 % v.E.");
    QTest::newRow("thread 6 - 22") << 3812 << QStringLiteral("6 - 22") << QStringLiteral("Gewinde")
                                   << tenValues({}) << QString();
    QTest::newRow("thread 24 - 44") << 3813 << QStringLiteral("24 - 44") << QStringLiteral("Gewinde")
                                    << tenValues({}) << QString();
    QTest::newRow("thread open") << 3814 << QStringLiteral("0 - ") << QStringLiteral("Gewinde")
                                 << tenValues({}) << QString();
    QTest::newRow("dynamometer") << 3939 << QStringLiteral(" 0 - 20  1,0") << QStringLiteral("Newton")
                                 << tenValues({QStringLiteral("4 "), QStringLiteral("12 "), QStringLiteral("20")})
                                 << QString();
}

void tst_PruefwerteTemplate::exactRows()
{
    QFETCH(int, id);
    QFETCH(QString, messbereich);
    QFETCH(QString, gruppe);
    QFETCH(QStringList, werte);
    QFETCH(QString, toleranz);
    const PruefwertRow *row = rowById(id);
    QVERIFY(row);
    QCOMPARE(shown(row->messbereich), shown(messbereich));
    QCOMPARE(shown(row->gruppe), shown(gruppe));
    QCOMPARE(shownValues(*row), werte);
    QCOMPARE(shown(row->toleranz), shown(toleranz));
}

void tst_PruefwerteTemplate::sampleRecordRows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<bool>("firstOfRange");
    const QString nonius = QStringLiteral("0,05 mm Nonius");
    const QString torque = QStringLiteral("Nm  Drehmomentschl.");
    const QString pressure = QStringLiteral("bar  Druckmesser");
    QTest::newRow("caliper MS 0001") << 13 << nonius << false;
    QTest::newRow("depth gauge TM 0001") << 27 << nonius << false;
    QTest::newRow("caliper MS 0002") << 57 << nonius << false;
    QTest::newRow("torque 1364") << 1364 << torque << true;
    QTest::newRow("torque 1562") << 1562 << torque << true;
    QTest::newRow("pressure 2807") << 2807 << pressure << false;
    QTest::newRow("pressure 3004") << 3004 << pressure << false;
}

// These ids are the ranges that the register's sample instruments point to. Range, tolerance and
// the first three values must not be empty, and isEmpty also rejects NULL.
void tst_PruefwerteTemplate::sampleRecordRows()
{
    QFETCH(int, id);
    QFETCH(QString, gruppe);
    QFETCH(bool, firstOfRange);
    const PruefwertRow *row = rowById(id);
    QVERIFY(row);
    QCOMPARE(row->gruppe, gruppe);
    QVERIFY(!row->messbereich.isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY2(!row->werte[size_t(i)].isEmpty(), qPrintable(QStringLiteral("Prüfwert %1").arg(i + 1)));
    QVERIFY(!row->toleranz.isEmpty());
    // A row marked as first of its range must differ in range text from the row before it, so it
    // starts a new series.
    if (firstOfRange) {
        const PruefwertRow *before = rowById(id - 1);
        QVERIFY(before);
        QVERIFY(before->messbereich != row->messbereich);
    }
}

// For each exact range text, the leading values that every matching row must hold, plus the
// tolerances of all matching rows in id order. The tolerance list therefore also fixes how many
// rows share that range: the 0 - 100 mm caliper, for instance, has five rows, all with 0,05.
void tst_PruefwerteTemplate::rangeExamples_data()
{
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<QString>("messbereich");
    QTest::addColumn<QStringList>("firstValues");
    QTest::addColumn<QStringList>("toleranzen");
    const QString torque = QStringLiteral("Nm  Drehmomentschl.");
    const QStringList torqueTolerances = {QStringLiteral("10 %  v.M."), QStringLiteral("5 %  v.M.")};
    const QStringList fourTolerances = {QStringLiteral("5 %  v.M."), QStringLiteral("10 %  v.M."),
                                        QStringLiteral("5 %  v.E."), QStringLiteral("10 %  v.E.")};
    const QStringList classes = {QStringLiteral("0,25 %  v.E."), QStringLiteral("0,6 %  v.E."),
                                 QStringLiteral("1 %  v.E."),    QStringLiteral("1,6 %  v.E."),
                                 QStringLiteral("2 %  v.E."),    QStringLiteral("2,5 %  v.E.")};
    QTest::newRow("caliper 0 - 100 mm")
        << QStringLiteral("0,05 mm Nonius") << QStringLiteral("0 - 100 mm  0,05")
        << QStringList{"0", "41,3", "100"} << QStringList(5, QStringLiteral("0,05"));
    QTest::newRow("caliper 0 - 2050 mm")
        << QStringLiteral("0,05 mm Nonius") << QStringLiteral("0 - 2050 mm   0,05")
        << QStringList{"0", "41,3", "131,4", "281,2", "481,1"} << QStringList{"0,05"};
    QTest::newRow("dial gauge 0 - 2 mm")
        << QStringLiteral("0,01 mm  Messuhr") << QStringLiteral("0 - 2  mm  0,01")
        << QStringList{"0,018", "0,046", "0,094", "0,196", "0,344", "1,99"} << QStringList{"3 µm "};
    QTest::newRow("dial gauge 0 - 55 mm")
        << QStringLiteral("0,01 mm  Messuhr") << QStringLiteral("0 - 55  mm  0,01")
        << QStringList{"0,018", "0,046", "0,094", "0,196", "0,344", "54,99"} << QStringList{"3 µm "};
    QTest::newRow("dial gauge 0 - 1,5 mm fine")
        << QStringLiteral("0,001 mm Messuhr") << QStringLiteral("0 - 1,5  mm  0,001")
        << QStringList{"0,018", "0,046", "0,094", "0,196", "0,344", "1,496"} << QStringList{"2 µm", "3 µm "};
    QTest::newRow("micrometer 0 - 25")
        << QStringLiteral("0,01  mm Mikrometer") << QStringLiteral("0 - 25 mm 0,01")
        << QStringList{"0", "2,5", "5,1"} << QStringList{"0,003"};
    QTest::newRow("micrometer 725 - 750")
        << QStringLiteral("0,01  mm Mikrometer") << QStringLiteral("725 - 750 mm 0,01")
        << QStringList{"725", "727,5", "730,1"} << QStringList{"0,003"};
    QTest::newRow("torque 5 Nm") << torque << QStringLiteral("5    Nm") << QStringList{"1", "3", "5"}
                                 << torqueTolerances;
    QTest::newRow("torque 10 Nm") << torque << QStringLiteral("10   Nm") << QStringList{"2", "6", "10"}
                                  << torqueTolerances;
    QTest::newRow("torque 5900 Nm") << torque << QStringLiteral("5900  Nm")
                                    << QStringList{"1180", "3540", "5900"} << torqueTolerances;
    QTest::newRow("pressure 0 - 0,3 bar")
        << QStringLiteral("bar  Druckmesser") << QStringLiteral("0 - 0,3 bar") << QStringList{"0,1", "0,2", "0,3"}
        << classes;
    // One third of 1 bar appears as 0,333 and two thirds as 0,667.
    QTest::newRow("pressure 0 - 1 bar")
        << QStringLiteral("bar  Druckmesser") << QStringLiteral("0 - 1 bar") << QStringList{"0,333", "0,667", "1"}
        << classes;
    QTest::newRow("temperature 0 - 60")
        << QStringLiteral("°C Temperatur") << QStringLiteral("0 - 60  °C") << QStringList{"18", "36", "50"}
        << fourTolerances;
    QTest::newRow("temperature 0 - 360")
        << QStringLiteral("°C Temperatur") << QStringLiteral("0 - 360  °C") << QStringList{"108", "216", "300"}
        << fourTolerances;
    QTest::newRow("speed 0 - 500")
        << QStringLiteral("min-1  Drehzahl") << QStringLiteral("0 - 500  min-1") << QStringList{"100", "300", "500"}
        << fourTolerances;
    QTest::newRow("speed 0 - 12000")
        << QStringLiteral("min-1  Drehzahl") << QStringLiteral("0 - 12000  min-1")
        << QStringList{"2400", "7200", "12000"} << fourTolerances;
    QTest::newRow("flow 0 - 25")
        << QStringLiteral("dm³/min Volumenstrom") << QStringLiteral("0 - 25  dm³/min") << QStringList{"5", "15", "25"}
        << fourTolerances;
    QTest::newRow("flow 0 - 500")
        << QStringLiteral("dm³/min Volumenstrom") << QStringLiteral("0 - 500  dm³/min")
        << QStringList{"100", "300", "500"} << fourTolerances;
}

// The range text must match exactly, spaces included. If no row matches, found stays empty and the
// comparison with the non-empty list fails.
void tst_PruefwerteTemplate::rangeExamples()
{
    QFETCH(QString, gruppe);
    QFETCH(QString, messbereich);
    QFETCH(QStringList, firstValues);
    QFETCH(QStringList, toleranzen);
    QStringList found;
    for (const PruefwertRow *row : rowsOfGroup(gruppe)) {
        if (row->messbereich != messbereich)
            continue;
        for (int i = 0; i < firstValues.size(); ++i)
            QCOMPARE(shown(row->werte[size_t(i)]), shown(firstValues.at(i)));
        found << row->toleranz;
    }
    QCOMPARE(found, toleranzen);
}

// The reserve group expects no tolerance at all, so every one of its rows must be blank.
void tst_PruefwerteTemplate::tolerancesPerGroup_data()
{
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<QStringList>("toleranzen");
    const QStringList four = {QStringLiteral("5 %  v.M."), QStringLiteral("10 %  v.M."), QStringLiteral("5 %  v.E."),
                              QStringLiteral("10 %  v.E.")};
    QTest::newRow("vernier calipers") << QStringLiteral("0,05 mm Nonius") << QStringList{"0,05"};
    QTest::newRow("digital calipers") << QStringLiteral("0,02 mm Digital") << QStringList{"0,03"};
    QTest::newRow("dial gauges 0,01") << QStringLiteral("0,01 mm  Messuhr") << QStringList{"3 µm "};
    QTest::newRow("dial gauges 0,001") << QStringLiteral("0,001 mm Messuhr") << QStringList{"2 µm", "3 µm "};
    QTest::newRow("dial-gauge reserve stays blank") << QStringLiteral("") << QStringList{};
    QTest::newRow("micrometers 0,01") << QStringLiteral("0,01  mm Mikrometer") << QStringList{"0,003"};
    QTest::newRow("micrometers 0,005") << QStringLiteral("0,005 mm Mikrometer") << QStringList{"0,002"};
    QTest::newRow("torque") << QStringLiteral("Nm  Drehmomentschl.") << QStringList{"10 %  v.M.", "5 %  v.M."};
    QTest::newRow("pressure") << QStringLiteral("bar  Druckmesser")
                              << QStringList{"0,25 %  v.E.", "0,6 %  v.E.", "1 %  v.E.", "1,6 %  v.E.", "2 %  v.E.",
                                             "2,5 %  v.E."};
    QTest::newRow("temperature") << QStringLiteral("°C Temperatur") << four;
    QTest::newRow("speed") << QStringLiteral("min-1  Drehzahl") << four;
    QTest::newRow("flow") << QStringLiteral("dm³/min Volumenstrom") << four;
}

void tst_PruefwerteTemplate::tolerancesPerGroup()
{
    // A row of a block is either blank (group text only) or a full range with one of the
    // block's tolerances; each of those tolerances is offered somewhere.
    QFETCH(QString, gruppe);
    QFETCH(QStringList, toleranzen);
    QSet<QString> used;
    for (const PruefwertRow *row : rowsOfGroup(gruppe)) {
        if (isBlank(*row))
            continue;
        const QString where = QStringLiteral("row %1").arg(row->id);
        QVERIFY2(!row->messbereich.isEmpty(), qPrintable(where));
        QVERIFY2(!row->werte[0].isEmpty(), qPrintable(where));
        QVERIFY2(toleranzen.contains(row->toleranz), qPrintable(where + QLatin1Char(' ') + shown(row->toleranz)));
        used.insert(row->toleranz);
    }
    // Every tolerance used has already been found in the list, so equal sizes mean each listed
    // tolerance appears at least once.
    QCOMPARE(used.size(), toleranzen.size());
}

// The expected reading is the resolution written at the end of each range text.
void tst_PruefwerteTemplate::caliperPoints_data()
{
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<QString>("reading");
    QTest::newRow("vernier") << QStringLiteral("0,05 mm Nonius") << QStringLiteral("0,05");
    QTest::newRow("digital") << QStringLiteral("0,02 mm Digital") << QStringLiteral("0,02");
}

void tst_PruefwerteTemplate::caliperPoints()
{
    QFETCH(QString, gruppe);
    QFETCH(QString, reading);
    // Matches "0 - N mm" followed by two or three spaces and a reading; "0 - 2050 mm   0,05"
    // captures 2050 and 0,05.
    static const QRegularExpression form(QStringLiteral("^0 - (\\d+) mm {2,3}(\\S+)$"));
    int withInnerAndDepth = 0;
    for (const PruefwertRow *row : rowsOfGroup(gruppe)) {
        if (isBlank(*row))
            continue;
        const QString where = QStringLiteral("row %1").arg(row->id);
        const auto match = form.match(row->messbereich);
        QVERIFY2(match.hasMatch(), qPrintable(where + QLatin1Char(' ') + row->messbereich));
        QCOMPARE(match.captured(2), reading);
        const double end = match.captured(1).toDouble();
        QCOMPARE(shown(row->werte[0]), shown(QStringLiteral("0")));
        QCOMPARE(shown(row->werte[1]), shown(QStringLiteral("41,3")));
        // None of the first four values may exceed the end of the range; for 0 - 100 the values 0,
        // 41,3 and 100 pass.
        for (int i = 0; i < 4; ++i) {
            if (!row->werte[size_t(i)].isNull())
                QVERIFY2(number(row->werte[size_t(i)]) <= end, qPrintable(where));
        }
        // Prüfwert 5 is either an outer point of a long caliper or the inner point 25,
        // Prüfwert 6 the depth point 0.
        const QString fifth = row->werte[4];
        QVERIFY2(fifth.isNull() || fifth == QLatin1String("25") || fifth == QLatin1String("481,1"), qPrintable(where));
        QVERIFY2(row->werte[5].isNull() || row->werte[5] == QLatin1String("0"), qPrintable(where));
        if (fifth == QLatin1String("25") && row->werte[5] == QLatin1String("0"))
            ++withInnerAndDepth;
    }
    // At least one row must carry both the inner point and the depth point.
    QVERIFY(withInnerAndDepth > 0);
}

// Every filled row of both dial-gauge groups starts with the same five small points. Its sixth
// value must lie in the last percent of the travel, below the end.
void tst_PruefwerteTemplate::dialGaugePoints()
{
    for (const QString &gruppe : {QStringLiteral("0,01 mm  Messuhr"), QStringLiteral("0,001 mm Messuhr")}) {
        for (const PruefwertRow *row : rowsOfGroup(gruppe)) {
            if (isBlank(*row))
                continue;
            const QStringList small = {QStringLiteral("0,018"), QStringLiteral("0,046"), QStringLiteral("0,094"),
                                       QStringLiteral("0,196"), QStringLiteral("0,344")};
            for (int i = 0; i < small.size(); ++i)
                QCOMPARE(row->werte[size_t(i)], small.at(i));
            // The last point lies near the end of travel, inside the range.
            const double end = number(row->messbereich.section(QLatin1Char(' '), 2, 2));
            const double last = number(row->werte[5]);
            QVERIFY2(last < end && last >= 0.99 * end, qPrintable(QStringLiteral("row %1").arg(row->id)));
        }
    }
}

// The range text must be "L - U mm R" with single spaces, and U must equal L + 25. The first value
// must be the text L exactly, and L must rise strictly through each group; previousLower starts
// again at -1 for each group.
void tst_PruefwerteTemplate::micrometerStartsAtLowerLimit()
{
    static const QRegularExpression form(QStringLiteral("^(\\d+) - (\\d+) mm (0,01|0,005)$"));
    for (const QString &gruppe : {QStringLiteral("0,01  mm Mikrometer"), QStringLiteral("0,005 mm Mikrometer")}) {
        int previousLower = -1;
        for (const PruefwertRow *row : rowsOfGroup(gruppe)) {
            if (isBlank(*row))
                continue;
            const auto match = form.match(row->messbereich);
            QVERIFY2(match.hasMatch(), qPrintable(row->messbereich));
            const int lower = match.captured(1).toInt();
            QCOMPARE(match.captured(2).toInt(), lower + 25);
            QCOMPARE(row->werte[0], match.captured(1));
            QVERIFY(lower > previousLower);
            previousLower = lower;
        }
    }
}

void tst_PruefwerteTemplate::torqueSeries()
{
    // Nominal values ascend through the block, from 5 to 5900 Nm; the last one is cut short.
    const auto rows = rowsOfGroup(QStringLiteral("Nm  Drehmomentschl."));
    // Blank rows count toward the nominal value above them, so a blank row before the first filled
    // row fails the check that current is positive.
    QMap<int, int> idsPerNominal;
    QList<int> nominals;
    int current = -1;
    for (const PruefwertRow *row : rows) {
        if (!isBlank(*row)) {
            // The nominal value is the first space-separated piece, so "5    Nm" gives 5.
            const int nominal = row->messbereich.section(QLatin1Char(' '), 0, 0).toInt();
            QVERIFY(nominal >= current);
            if (nominal != current)
                nominals << nominal;
            current = nominal;
        }
        QVERIFY(current > 0);
        ++idsPerNominal[current];
    }
    QCOMPARE(nominals.first(), 5);
    QCOMPARE(nominals.last(), 5900);
    // 129 nominal values with 9 rows each plus 6 rows for 5900 give 1167, the row count of the
    // torque group.
    QCOMPARE(nominals.size(), 130);
    for (const int nominal : nominals)
        QCOMPARE(idsPerNominal.value(nominal), nominal == 5900 ? 6 : 9);
}

// The fraction of the end value that each of the first three values must hold, and the absolute
// deviation allowed. For 0 - 1 bar, one third is 0,333, which differs from 1/3 by about 0.00033,
// within 0.0005.
void tst_PruefwerteTemplate::percentOfEndValue_data()
{
    QTest::addColumn<QString>("gruppe");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("third");
    QTest::addColumn<double>("precision");
    QTest::newRow("torque") << QStringLiteral("Nm  Drehmomentschl.") << 0.2 << 0.6 << 1.0 << 0.0005;
    QTest::newRow("pressure") << QStringLiteral("bar  Druckmesser") << 1.0 / 3 << 2.0 / 3 << 1.0 << 0.0005;
    // For 0 - 360 °C, the fractions give 108, 216 and 300.
    QTest::newRow("temperature") << QStringLiteral("°C Temperatur") << 0.3 << 0.6 << 5.0 / 6 << 0.05;
    QTest::newRow("speed") << QStringLiteral("min-1  Drehzahl") << 0.2 << 0.6 << 1.0 << 0.05;
    QTest::newRow("flow") << QStringLiteral("dm³/min Volumenstrom") << 0.2 << 0.6 << 1.0 << 0.05;
}

void tst_PruefwerteTemplate::percentOfEndValue()
{
    QFETCH(QString, gruppe);
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(double, third);
    QFETCH(double, precision);
    // The end value is the last number in the range text before the unit.
    static const QRegularExpression endValue(QStringLiteral("([\\d,]+)\\s+\\S+$"));
    // Only rows that are not blank are checked, and at least one must exist. "0 - 360  °C" yields
    // 360, and "5    Nm" yields 5.
    int filled = 0;
    for (const PruefwertRow *row : rowsOfGroup(gruppe)) {
        if (isBlank(*row))
            continue;
        ++filled;
        const QString where = QStringLiteral("row %1 %2").arg(row->id).arg(row->messbereich);
        const auto match = endValue.match(row->messbereich);
        QVERIFY2(match.hasMatch(), qPrintable(where));
        const double end = number(match.captured(1));
        const double fractions[] = {first, second, third};
        for (int i = 0; i < 3; ++i) {
            const double value = number(row->werte[size_t(i)]);
            // The factor 1 + 1e-9 absorbs floating-point rounding when a deviation equals the
            // allowed precision exactly.
            QVERIFY2(std::abs(value - end * fractions[i]) <= precision * (1 + 1e-9), qPrintable(where));
        }
        // Only three values are filled in these groups; the fourth must be NULL.
        QVERIFY2(row->werte[3].isNull(), qPrintable(where));
    }
    QVERIFY(filled > 0);
}

// Each placeholder group must read "Gruppe einfügen n.m", with n from 1 to 10 and m from 1 to 4.
// Its rows must lie after the head of section n and, for n below 10, before the next head. Each
// row holds "0 - 1" as its range, "Zulässige Abw." as its tolerance and a non-empty first value.
void tst_PruefwerteTemplate::placeholderGroups()
{
    static const QRegularExpression form(QStringLiteral("^Gruppe einfügen (\\d+)\\.(\\d)$"));
    QMap<QString, int> perSubGroup;
    for (const PruefwertRow &row : templateRows()) {
        if (!row.gruppe.startsWith(placeholderPrefix))
            continue;
        const QString where = QStringLiteral("row %1").arg(row.id);
        const auto match = form.match(row.gruppe);
        QVERIFY2(match.hasMatch(), qPrintable(where + QLatin1Char(' ') + row.gruppe));
        const int n = match.captured(1).toInt();
        QVERIFY2(n >= 1 && n <= 10, qPrintable(where));
        QVERIFY2(match.captured(2).toInt() >= 1 && match.captured(2).toInt() <= 4, qPrintable(where));
        // A sub-group lies behind the head of its section.
        QVERIFY2(row.id > headIds[n - 1], qPrintable(where));
        if (n < 10)
            QVERIFY2(row.id < headIds[n], qPrintable(where));
        QCOMPARE(row.messbereich, QStringLiteral("0 - 1"));
        QCOMPARE(row.toleranz, QStringLiteral("Zulässige Abw."));
        QVERIFY2(!row.werte[0].isEmpty(), qPrintable(where));
        ++perSubGroup[row.gruppe];
    }
    // The bounds on n and m allow at most 40 texts, so a count of 40 means every one of them
    // occurs. The total of 1246 rows must agree with noOtherGroups.
    QCOMPARE(perSubGroup.size(), 40);
    QVERIFY(perSubGroup.contains(QStringLiteral("Gruppe einfügen 1.1")));
    QVERIFY(perSubGroup.contains(QStringLiteral("Gruppe einfügen 10.4")));
    int total = 0;
    for (const int count : perSubGroup)
        total += count;
    QCOMPARE(total, 1246);
}

// Enforces length limits: at most 20 characters for range and group, and at most 15 for each value
// and the tolerance. A NULL text has size 0 and always passes.
void tst_PruefwerteTemplate::columnWidths()
{
    for (const PruefwertRow &row : templateRows()) {
        const QString where = QStringLiteral("row %1").arg(row.id);
        QVERIFY2(row.messbereich.size() <= 20, qPrintable(where + QLatin1Char(' ') + row.messbereich));
        QVERIFY2(row.gruppe.size() <= 20, qPrintable(where + QLatin1Char(' ') + row.gruppe));
        for (const QString &w : row.werte)
            QVERIFY2(w.size() <= 15, qPrintable(where + QLatin1Char(' ') + w));
        QVERIFY2(row.toleranz.size() <= 15, qPrintable(where + QLatin1Char(' ') + row.toleranz));
    }
}

// Runs the slots without creating an application object; only plain functions are called.
QTEST_APPLESS_MAIN(tst_PruefwerteTemplate)
#include "tst_PruefwerteTemplate.moc"
