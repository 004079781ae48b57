#include "register/template/PruefwerteTemplate.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

// Layout of the identifiers (gaps are left free for later blocks):
//
//        0          the row for "no test values"
//        1 -  165   0,05 mm Nonius        (15 ranges, 11 ids each)
//      166 -  331   0,02 mm Digital       (15 ranges, 11 ids each, the last one 12)
//      332 -  381   0,01 mm  Messuhr      (10 ranges,  5 ids each)
//      382 -  713   0,001 mm Messuhr      (11 ranges, 30 ids each, the last one 32)
//      714 - 1039   dial-gauge reserve, group text "" (empty, not NULL)
//     1040 - 1069   free
//     1070 - 1189   0,01  mm Mikrometer   (30 ranges, 4 ids each)
//     1190 - 1315   0,005 mm Mikrometer   (21 ranges, 6 ids each)
//     1316 - 1345   free
//     1346 - 2512   Nm  Drehmomentschl.   (130 nominal values, 9 ids each, 5900 Nm only 6)
//     2513 - 3163   bar  Druckmesser      (36 ranges, 18 ids each, the last one 20),
//                   with 2693 "bar Druckmesser" between the 0 - 6 bar and 0 - 10 bar ranges
//     3164 - 3339   °C Temperatur         (16 ranges, 11 ids each)
//     3340 - 3379   free
//     3380 - 3539   min-1  Drehzahl       (16 ranges, 10 ids each)
//     3540 - 3543   free
//     3544 - 3803   dm³/min Volumenstrom  (13 ranges, 20 ids each)
//     3804 - 3810   free
//     3811 - 5079   ten sections of 127 ids (the last 126), each a block head followed by the
//                   placeholder sub-groups n.1 .. n.4; sections 1 to 9 end with one free id.

namespace {

// Decimal text with a comma, rounded to at most maxDecimals, without trailing zeros and
// without thousands separators (15.0 -> "15", 0.1 -> "0,1", 1/3 with 3 decimals -> "0,333").
QString decimal(double value, int maxDecimals)
{
    QString text = QString::number(value, 'f', maxDecimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

PruefwertRow filledRow(const QString &messbereich, const QStringList &werte, const QString &toleranz)
{
    PruefwertRow row;
    row.messbereich = messbereich;
    for (int i = 0; i < werte.size() && i < int(row.werte.size()); ++i)
        row.werte[size_t(i)] = werte.at(i);
    row.toleranz = toleranz;
    return row;
}

// Hands out identifiers in ascending order, stepping over the ones held by fixed rows.
class IdCursor {
public:
    IdCursor(int first, std::initializer_list<int> held) : m_next(first), m_held(held) {}
    int take()
    {
        while (std::find(m_held.begin(), m_held.end(), m_next) != m_held.end())
            ++m_next;
        return m_next++;
    }
    int next() const { return m_next; }

private:
    int m_next;
    std::vector<int> m_held;
};

// One measuring range of a block: its filled rows from the first identifier on. A default
// PruefwertRow in the list stays blank (group text only).
using Range = std::vector<PruefwertRow>;

// Places a block of `rowCount` rows of one group: every range gets `idsPerRange` rows, the
// last range whatever is left; rows a range does not fill stay blank but carry the group.
void placeBlock(std::vector<PruefwertRow> &rows, IdCursor &ids, const QString &gruppe, int rowCount,
                int idsPerRange, const std::vector<Range> &ranges)
{
    const int rangeCount = int(ranges.size());
    for (int r = 0; r < rangeCount; ++r) {
        const int reserved = r + 1 < rangeCount ? idsPerRange : rowCount - (rangeCount - 1) * idsPerRange;
        Q_ASSERT(reserved >= int(ranges[size_t(r)].size()));
        for (int i = 0; i < reserved; ++i) {
            PruefwertRow row = i < int(ranges[size_t(r)].size()) ? ranges[size_t(r)][size_t(i)] : PruefwertRow();
            row.id = ids.take();
            row.gruppe = gruppe;
            rows.push_back(row);
        }
    }
}

void placeBlankRows(std::vector<PruefwertRow> &rows, IdCursor &ids, const QString &gruppe, int rowCount)
{
    for (int i = 0; i < rowCount; ++i) {
        PruefwertRow row;
        row.id = ids.take();
        row.gruppe = gruppe;
        rows.push_back(row);
    }
}

// Calipers: outer points 0, 41,3, 131,4, 281,2, 481,1 as far as the range reaches (a range
// too short for three of them is completed by its upper limit). Calipers short enough to
// leave Prüfwert 5 and 6 free also get rows with the inner point (25) and the depth point (0);
// up to 500 mm there is a row for depth gauges as well.
std::vector<Range> caliperRanges(const QString &reading, const QString &toleranz)
{
    static const int ends[] = {100, 150, 200, 250, 300, 400, 500, 600, 700, 800, 1000, 1250, 1500, 2000, 2050};
    static const double points[] = {0.0, 41.3, 131.4, 281.2, 481.1};
    std::vector<Range> ranges;
    for (const int end : ends) {
        QStringList outer;
        for (const double p : points) {
            if (p <= end)
                outer << decimal(p, 1);
        }
        if (outer.size() < 3)
            outer << QString::number(end);
        const QString blanks = end >= 1000 ? QStringLiteral("   ") : QStringLiteral("  ");
        const QString messbereich = QStringLiteral("0 - %1 mm").arg(end) + blanks + reading;

        Range range(5);
        range[0] = filledRow(messbereich, outer, toleranz);
        if (outer.size() <= 4) {
            PruefwertRow both = range[0];
            both.werte[4] = QStringLiteral("25");
            both.werte[5] = QStringLiteral("0");
            range[1] = both;
            PruefwertRow inner = range[0];
            inner.werte[4] = QStringLiteral("25");
            range[2] = inner;
            PruefwertRow depth = range[0];
            depth.werte[5] = QStringLiteral("0");
            range[3] = depth;
        }
        if (end <= 500)
            range[4] = filledRow(messbereich, outer, toleranz);
        ranges.push_back(range);
    }
    return ranges;
}

struct DialRange {
    const char *end;  // upper limit as decimal text
    const char *last; // the test point near full travel
};

// Dial gauges: the fixed small points and one near the end of travel.
std::vector<Range> dialRanges(std::initializer_list<DialRange> list, const QString &reading,
                              std::initializer_list<const char *> toleranzen)
{
    std::vector<Range> ranges;
    for (const DialRange &d : list) {
        const QString messbereich = QStringLiteral("0 - %1  mm  ").arg(QString::fromLatin1(d.end)) + reading;
        const QStringList werte = {QStringLiteral("0,018"), QStringLiteral("0,046"), QStringLiteral("0,094"),
                                   QStringLiteral("0,196"), QStringLiteral("0,344"), QString::fromLatin1(d.last)};
        Range range;
        for (const char *t : toleranzen)
            range.push_back(filledRow(messbereich, werte, QString::fromUtf8(t)));
        ranges.push_back(range);
    }
    return ranges;
}

// Micrometers in 25 mm steps: the lower limit, then the usual gauge-block points up to the
// upper limit.
std::vector<Range> micrometerRanges(int upTo, const QString &reading, const QString &toleranz)
{
    static const double offsets[] = {0.0, 2.5, 5.1, 7.7, 10.3, 12.9, 15.0, 17.6, 20.2, 25.0};
    std::vector<Range> ranges;
    for (int lower = 0; lower + 25 <= upTo; lower += 25) {
        QStringList werte;
        for (const double o : offsets)
            werte << decimal(lower + o, 1);
        const QString messbereich = QStringLiteral("%1 - %2 mm ").arg(lower).arg(lower + 25) + reading;
        ranges.push_back({filledRow(messbereich, werte, toleranz)});
    }
    return ranges;
}

// Nominal torques from 5 to 5900 Nm.
std::vector<int> torqueNominals()
{
    std::vector<int> values;
    const auto series = [&values](int from, int to, int step) {
        for (int v = from; v <= to; v += step)
            values.push_back(v);
    };
    series(5, 145, 5);
    series(150, 300, 10);
    series(320, 700, 20);
    series(750, 2000, 50);
    series(2100, 5900, 100);
    return values;
}

// Torque wrenches: 20, 60 and 100 % of the nominal value, once with 10 % and once with 5 %.
// The number is padded so that "Nm" lines up up to three digits.
std::vector<Range> torqueRanges()
{
    std::vector<Range> ranges;
    for (const int nominal : torqueNominals()) {
        const QString number = QString::number(nominal);
        const QString messbereich = number + QString(std::max<qsizetype>(2, 5 - number.size()), QLatin1Char(' '))
            + QStringLiteral("Nm");
        const QStringList werte = {decimal(nominal * 0.2, 3), decimal(nominal * 0.6, 3), decimal(nominal, 3)};
        ranges.push_back({filledRow(messbereich, werte, QStringLiteral("10 %  v.M.")),
                          filledRow(messbereich, werte, QStringLiteral("5 %  v.M."))});
    }
    return ranges;
}

// Pressure gauges: one row per accuracy class, test points at a third, two thirds and the end
// of the range (up to three decimals).
std::vector<Range> pressureRanges()
{
    static const double ends[] = {0.3,  0.4,  0.6,  1,    1.6,  2,    2.5,  4,    5,    6,    10,   12,
                                  16,   20,   25,   30,   40,   50,   60,   80,   100,  120,  160,  200,
                                  250,  300,  400,  500,  600,  800,  1000, 1200, 1600, 2000, 2500, 3000};
    static const char *const classes[] = {"0,25 %  v.E.", "0,6 %  v.E.", "1 %  v.E.",
                                          "1,6 %  v.E.",  "2 %  v.E.",   "2,5 %  v.E."};
    std::vector<Range> ranges;
    for (const double end : ends) {
        const QString messbereich = QStringLiteral("0 - %1 bar").arg(decimal(end, 3));
        const QStringList werte = {decimal(end / 3.0, 3), decimal(end * 2.0 / 3.0, 3), decimal(end, 3)};
        Range range;
        for (const char *c : classes)
            range.push_back(filledRow(messbereich, werte, QString::fromLatin1(c)));
        ranges.push_back(range);
    }
    return ranges;
}

// Thermometers, tachometers and flow meters share the four tolerance rows; the test points
// are given as fractions of the end value (one decimal at most).
std::vector<Range> fractionRanges(const std::vector<int> &ends, const QString &unit,
                                  std::initializer_list<double> fractions)
{
    static const char *const toleranzen[] = {"5 %  v.M.", "10 %  v.M.", "5 %  v.E.", "10 %  v.E."};
    std::vector<Range> ranges;
    for (const int end : ends) {
        const QString messbereich = QStringLiteral("0 - %1  ").arg(end) + unit;
        QStringList werte;
        for (const double f : fractions)
            werte << decimal(end * f, 1);
        Range range;
        for (const char *t : toleranzen)
            range.push_back(filledRow(messbereich, werte, QString::fromLatin1(t)));
        ranges.push_back(range);
    }
    return ranges;
}

std::vector<int> steps(int from, int to, int step)
{
    std::vector<int> values;
    for (int v = from; v <= to; v += step)
        values.push_back(v);
    return values;
}

// The ten sections at the end: a head row, fixed rows where a section has them, then the
// placeholder rows of its four sub-groups the user turns into groups of his own.
void placeNewGroups(std::vector<PruefwertRow> &rows)
{
    constexpr int firstHead = 3811;
    constexpr int sectionIds = 127;
    for (int n = 1; n <= 10; ++n) {
        const int head = firstHead + (n - 1) * sectionIds;
        QString messbereich = QStringLiteral("Neues Messwerkzeug");
        QString gruppe = QStringLiteral("Neue Gruppe %1").arg(n);
        if (n == 1)
            messbereich = QStringLiteral("ab hier Gewindelehre");
        else if (n == 2)
            messbereich = QStringLiteral("ab hier Dynamometer");
        else if (n == 3) {
            messbereich = QStringLiteral("Volt Amper Ohm");
            gruppe = QStringLiteral("Multi");
        }
        PruefwertRow headRow = filledRow(messbereich, {QStringLiteral("0")}, QStringLiteral("  v.M."));
        headRow.id = head;
        headRow.gruppe = gruppe;
        rows.push_back(headRow);

        int next = head + 1;
        if (n == 1) {
            for (const char *text : {"6 - 22", "24 - 44", "0 - "}) {
                PruefwertRow gewinde;
                gewinde.id = next++;
                gewinde.messbereich = QString::fromLatin1(text);
                gewinde.gruppe = QStringLiteral("Gewinde");
                rows.push_back(gewinde);
            }
        } else if (n == 2) {
            PruefwertRow newton = filledRow(QStringLiteral(" 0 - 20  1,0"),
                                            {QStringLiteral("4 "), QStringLiteral("12 "), QStringLiteral("20")}, QString());
            newton.id = next++;
            newton.gruppe = QStringLiteral("Newton");
            rows.push_back(newton);
        }

        // 25, 25, 25 and 50 rows; the first two sections give up what their fixed rows and
        // one free id need.
        const int lastSub = n == 1 ? 47 : n == 2 ? 49 : 50;
        const int sizes[] = {25, 25, 25, lastSub};
        for (int m = 1; m <= 4; ++m) {
            const QString sub = QStringLiteral("Gruppe einfügen %1.%2").arg(n).arg(m);
            for (int i = 0; i < sizes[m - 1]; ++i) {
                QStringList werte;
                for (int w = 1; w <= 10; ++w)
                    werte << QStringLiteral("Wert %1").arg(w);
                PruefwertRow row = filledRow(QStringLiteral("0 - 1"), werte, QStringLiteral("Zulässige Abw."));
                row.id = next++;
                row.gruppe = sub;
                rows.push_back(row);
            }
        }
        Q_ASSERT(next == head + sectionIds - 1);
    }
}

} // namespace

std::vector<PruefwertRow> pruefwerteTemplateRows()
{
    std::vector<PruefwertRow> rows;
    rows.reserve(4960);

    {
        PruefwertRow none;
        none.id = 0;
        none.messbereich = QStringLiteral("0");
        none.gruppe = QStringLiteral("0");
        none.werte.fill(QStringLiteral("0"));
        none.toleranz = QStringLiteral("0");
        rows.push_back(none);
    }

    // Calipers, then dial gauges right behind them.
    IdCursor ids(1, {});
    placeBlock(rows, ids, QStringLiteral("0,05 mm Nonius"), 165, 11,
               caliperRanges(QStringLiteral("0,05"), QStringLiteral("0,05")));
    placeBlock(rows, ids, QStringLiteral("0,02 mm Digital"), 166, 11,
               caliperRanges(QStringLiteral("0,02"), QStringLiteral("0,03")));
    placeBlock(rows, ids, QStringLiteral("0,01 mm  Messuhr"), 50, 5,
               dialRanges({{"2", "1,99"},
                           {"3", "2,99"},
                           {"5", "4,99"},
                           {"10", "9,99"},
                           {"20", "19,99"},
                           {"25", "24,99"},
                           {"30", "29,99"},
                           {"40", "39,99"},
                           {"50", "49,99"},
                           {"55", "54,99"}},
                          QStringLiteral("0,01"), {"3 µm "}));
    placeBlock(rows, ids, QStringLiteral("0,001 mm Messuhr"), 332, 30,
               dialRanges({{"1", "0,998"},
                           {"1,5", "1,496"},
                           {"2", "1,994"},
                           {"3", "2,992"},
                           {"5", "4,99"},
                           {"10", "9,99"},
                           {"12,5", "12,49"},
                           {"20", "19,99"},
                           {"25", "24,99"},
                           {"30", "29,99"},
                           {"50", "49,99"}},
                          QStringLiteral("0,001"), {"2 µm", "3 µm "}));
    // Reserve of the dial-gauge block: its group text is empty (not NULL), so the rows are
    // counted as one group of their own and the user can name it later.
    placeBlankRows(rows, ids, QStringLiteral(""), 326);
    Q_ASSERT(ids.next() <= 1070);

    ids = IdCursor(1070, {});
    placeBlock(rows, ids, QStringLiteral("0,01  mm Mikrometer"), 120, 4,
               micrometerRanges(750, QStringLiteral("0,01"), QStringLiteral("0,003")));
    placeBlock(rows, ids, QStringLiteral("0,005 mm Mikrometer"), 126, 6,
               micrometerRanges(525, QStringLiteral("0,005"), QStringLiteral("0,002")));
    Q_ASSERT(ids.next() <= 1346);

    ids = IdCursor(1346, {});
    placeBlock(rows, ids, QStringLiteral("Nm  Drehmomentschl."), 1167, 9, torqueRanges());
    Q_ASSERT(ids.next() == 2513);

    // Row 2693 belongs to a sample record and keeps its own group text.
    constexpr int samplePressureRow = 2693;
    ids = IdCursor(2513, {samplePressureRow});
    placeBlock(rows, ids, QStringLiteral("bar  Druckmesser"), 650, 18, pressureRanges());
    Q_ASSERT(ids.next() == 3164);
    {
        PruefwertRow sample = filledRow(QStringLiteral(" 0 - 6  bar"),
                                        {QStringLiteral("1,2 "), QStringLiteral("3,6 "), QStringLiteral("6")},
                                        QStringLiteral("1,6 % v.E."));
        sample.id = samplePressureRow;
        sample.gruppe = QStringLiteral("bar Druckmesser");
        rows.push_back(sample);
    }

    ids = IdCursor(3164, {});
    placeBlock(rows, ids, QStringLiteral("°C Temperatur"), 176, 11,
               fractionRanges(steps(60, 360, 20), QStringLiteral("°C"), {0.3, 0.6, 5.0 / 6.0}));
    Q_ASSERT(ids.next() <= 3380);

    ids = IdCursor(3380, {});
    placeBlock(rows, ids, QStringLiteral("min-1  Drehzahl"), 160, 10,
               fractionRanges({500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7000, 8000, 9000,
                               10000, 12000},
                              QStringLiteral("min-1"), {0.2, 0.6, 1.0}));
    Q_ASSERT(ids.next() == 3540);

    ids = IdCursor(3544, {});
    placeBlock(rows, ids, QStringLiteral("dm³/min Volumenstrom"), 260, 20,
               fractionRanges({25, 40, 50, 60, 80, 100, 125, 150, 200, 250, 300, 400, 500}, QStringLiteral("dm³/min"),
                              {0.2, 0.6, 1.0}));
    Q_ASSERT(ids.next() <= 3811);

    placeNewGroups(rows);

    std::sort(rows.begin(), rows.end(), [](const PruefwertRow &a, const PruefwertRow &b) { return a.id < b.id; });
    Q_ASSERT(rows.size() == 4960);
    return rows;
}
