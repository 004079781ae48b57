/*
 * Tests each range-panel generator against a FakePanel host and a ScriptedPrompter. Each row of
 * generators_data names the item and an optional torque text, the panel texts before the run and
 * the answers queued for it. It then gives the expected texts after the run, the prompter
 * messages, the recorded pauses, the field highlighted at the end and the returned outcome. The
 * fake panel records each pause together with the field that was red at that moment, and can
 * report the panel as closed during a pause. Separate tests cover the micrometer tolerance bands
 * and the two-level menu captions.
 */
#include "masterdata/RangeGenerators.h"
#include "support/ScriptedPrompter.h"

#include <QTest>
#include <initializer_list>
#include <utility>

using Item = RangeGenerators::Item;
using Outcome = RangeGenerators::Outcome;
using Answer = Prompter::Answer;

namespace {

// Short names for the three non-numeric fields; the test values use the numbers 1 to 10 directly
// as field indexes.
enum { R = RangeGenerators::Range, T = RangeGenerators::Tolerance, G = RangeGenerators::Group };

// The thirteen panel texts: range, test values 1 to 10, tolerance, group.
QStringList blank()
{
    return QStringList(RangeGenerators::FieldCount, QString());
}

// Takes the list by value and overwrites only the listed fields; if a field is listed twice, the
// later pair wins.
QStringList with(QStringList texts, std::initializer_list<std::pair<int, QString>> set)
{
    for (const auto &[field, text] : set)
        texts[field] = text;
    return texts;
}

QStringList entry(std::initializer_list<std::pair<int, QString>> set)
{
    return with(blank(), set);
}

// The panel as a generator sees it; pauses are recorded, not waited.
struct FakePanel final : RangeGenerators::Host {
    // The panel starts with all texts blank and with no field highlighted other than 0.
    QStringList texts = blank();
    int red = 0;
    QStringList pauses; // "<ms> ms, Feld <n>": how long, and which field was red meanwhile
    // When set, pause returns false, which stands for the user closing the panel while the
    // generator waits.
    bool closeDuringPause = false;

    QString fieldText(int field) const override { return texts.at(field); }
    void writeField(int field, const QString &text) override { texts[field] = text; }
    void highlight(int field) override { red = field; }
    // Records the length of the pause and the field highlighted at that moment, then reports
    // whether the generator may go on.
    bool pause(int ms) override
    {
        pauses << QStringLiteral("%1 ms, Feld %2").arg(ms).arg(red);
        return !closeDuringPause;
    }
};

} // namespace

// Item and Outcome must be registered metatypes so that QTest::addColumn and QFETCH can carry them
// in the data table.
Q_DECLARE_METATYPE(Item)
Q_DECLARE_METATYPE(Outcome)

// Every generator of the range panel, case by case: the texts it writes (trailing blanks
// included), its questions, its pauses with the red field, and where it stops.
class tst_RangeGenerators : public QObject {
    Q_OBJECT
private slots:
    void generators_data();
    void generators();
    void closingThePanelDuringThePauseStops();
    void micrometerTolerance_data();
    void micrometerTolerance();
    void menu();
};

void tst_RangeGenerators::generators_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QString>("torque");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("pauses");
    QTest::addColumn<int>("redAtEnd");
    QTest::addColumn<Outcome>("outcome");

    const QString micrometerQ = RangeGenerators::micrometerQuestion();
    const QString pressureQ = RangeGenerators::pressureQuestion();
    const QString torqueQ = RangeGenerators::torqueQuestion();
    const QStringList noMessages;
    const QStringList noPauses;
    // Micrometer runs pause 2000 ms with field 1 red, while pressure and torque runs pause 1000 ms
    // with field 3 red.
    const QStringList micrometerPause{QStringLiteral("2000 ms, Feld 1")};
    const QStringList field3Pause{QStringLiteral("1000 ms, Feld 3")};
    const QList<int> none;
    // Answers are stored as int in the table and cast back to Answer before being queued.
    const QList<int> ok{int(Answer::Ok)};

    // "Addiere Prüfw. 1"
    const QStringList hint{RangeGenerators::addFirstHint()};
    const QStringList someValues = entry({{2, "1"}, {3, "2,5"}});
    // The first test value must be a usable number. If it is empty, a "." placeholder, or starts
    // with a blank, the run shows the hint, writes nothing and stops.
    QTest::newRow("add: field 1 empty") << Item::AddFirst << QString() << someValues << none << someValues << hint
                                        << noPauses << 0 << Outcome::Stopped;
    const QStringList placeholder = with(someValues, {{1, "."}});
    QTest::newRow("add: field 1 placeholder") << Item::AddFirst << QString() << placeholder << none << placeholder << hint
                                              << noPauses << 0 << Outcome::Stopped;
    const QStringList blankFirst = with(someValues, {{1, " 5"}});
    QTest::newRow("add: field 1 begins with a blank") << Item::AddFirst << QString() << blankFirst << none << blankFirst
                                                      << hint << noPauses << 0 << Outcome::Stopped;
    // Field 1 (0,5) is added to the other test values: 1 becomes 1,5, 2,5 becomes 3 and 3 becomes
    // 3,5. Field 5 "-1" and the "." in field 6 are left as they were, and the empty fields stay
    // empty.
    QTest::newRow("add: unfilled fields stay")
        << Item::AddFirst << QString() << entry({{1, "0,5"}, {2, "1"}, {3, "2,5"}, {5, "-1"}, {6, "."}, {10, "3"}}) << none
        << entry({{1, "0,5"}, {2, "1,5"}, {3, "3"}, {5, "-1"}, {6, "."}, {10, "3,5"}}) << noMessages << noPauses << 0
        << Outcome::Done;
    // A trailing blank in the input is tolerated: "20 " plus "40 " gives "60", written without the
    // blank, and field 1 keeps its text.
    QTest::newRow("add: generated texts with blanks")
        << Item::AddFirst << QString() << entry({{1, "20 "}, {2, "40 "}}) << none << entry({{1, "20 "}, {2, "60"}})
        << noMessages << noPauses << 0 << Outcome::Done;
    // Fields are summed in order: field 2 already holds 1 + 2 = 3 when field 3 fails. Field 4 is
    // then left at 4 and the run ends with NotANumber.
    QTest::newRow("add: not a number stops, earlier fields keep their sums")
        << Item::AddFirst << QString() << entry({{1, "1"}, {2, "2"}, {3, "1,2,3"}, {4, "4"}}) << none
        << entry({{1, "1"}, {2, "3"}, {3, "1,2,3"}, {4, "4"}})
        << QStringList{RangeGenerators::notANumber(3, QStringLiteral("1,2,3"))} << noPauses << 0 << Outcome::NotANumber;

    // Micrometers.
    QTest::newRow("10 micrometer from 0")
        << Item::Micrometer10 << QString() << entry({{1, "0"}}) << none
        << entry({{R, "0 - 25  0,01"}, {1, "0"}, {2, "2,5"}, {3, "5,1"}, {4, "7,7"}, {5, "10,3"}, {6, "12,9"}, {7, "15"},
                  {8, "17,6"}, {9, "20,2"}, {10, "22,8"}, {T, "4 µm"}, {G, "0,01 mm"}})
        << noMessages << micrometerPause << 0 << Outcome::Done;
    QTest::newRow("10 micrometer from 75")
        << Item::Micrometer10 << QString() << entry({{1, "75"}}) << none
        << entry({{R, "75 - 100  0,01"}, {1, "75"}, {2, "77,5"}, {3, "80,1"}, {4, "82,7"}, {5, "85,3"}, {6, "87,9"},
                  {7, "90"}, {8, "92,6"}, {9, "95,2"}, {10, "97,8"}, {T, "5 µm"}, {G, "0,01 mm"}})
        << noMessages << micrometerPause << 0 << Outcome::Done;
    QTest::newRow("10 micrometer from 100")
        << Item::Micrometer10 << QString() << entry({{1, "100"}}) << none
        << entry({{R, "100 - 125  0,01"}, {1, "100"}, {2, "102,5"}, {3, "105,1"}, {4, "107,7"}, {5, "110,3"}, {6, "112,9"},
                  {7, "115"}, {8, "117,6"}, {9, "120,2"}, {10, "122,8"}, {T, "6 µm"}, {G, "0,01 mm"}})
        << noMessages << micrometerPause << 0 << Outcome::Done;
    QTest::newRow("10 micrometer from 450")
        << Item::Micrometer10 << QString() << entry({{1, "450"}}) << none
        << entry({{R, "450 - 475  0,01"}, {1, "450"}, {2, "452,5"}, {3, "455,1"}, {4, "457,7"}, {5, "460,3"}, {6, "462,9"},
                  {7, "465"}, {8, "467,6"}, {9, "470,2"}, {10, "472,8"}, {T, "13 µm"}, {G, "0,01 mm"}})
        << noMessages << micrometerPause << 0 << Outcome::Done;
    // An empty field 1 raises the micrometer question, and Ok starts from 0. The six-value variant
    // writes 0, 2,5, 10,3, 15, 20,2 and 25, blanks fields 7 to 10 and replaces the old tolerance.
    QTest::newRow("6 micrometer, field 1 empty, OK")
        << Item::Micrometer6 << QString()
        << entry({{2, "9"}, {7, "1"}, {8, "2"}, {9, "3"}, {10, "4"}, {T, "alt"}}) << ok
        << entry({{R, "0 - 25  0,01"}, {1, "0"}, {2, "2,5"}, {3, "10,3"}, {4, "15"}, {5, "20,2"}, {6, "25"}, {7, ""},
                  {8, ""}, {9, ""}, {10, ""}, {T, "4 µm"}, {G, "0,01 mm"}})
        << QStringList{micrometerQ} << micrometerPause << 0 << Outcome::Done;
    QTest::newRow("6 micrometer from 25")
        << Item::Micrometer6 << QString() << entry({{1, "25"}}) << none
        << entry({{R, "25 - 50  0,01"}, {1, "25"}, {2, "27,5"}, {3, "35,3"}, {4, "40"}, {5, "45,2"}, {6, "50"}, {7, ""},
                  {8, ""}, {9, ""}, {10, ""}, {T, "4 µm"}, {G, "0,01 mm"}})
        << noMessages << micrometerPause << 0 << Outcome::Done;
    const QStringList untouched = entry({{2, "9"}, {R, "x"}});
    QTest::newRow("10 micrometer, field 1 empty, Ja") << Item::Micrometer10 << QString() << untouched << QList<int>{int(Answer::Yes)}
                                                      << untouched << QStringList{micrometerQ} << noPauses << 0
                                                      << Outcome::Stopped;
    QTest::newRow("6 micrometer, field 1 empty, Ja") << Item::Micrometer6 << QString() << untouched << QList<int>{int(Answer::Yes)}
                                                     << untouched << QStringList{micrometerQ} << noPauses << 0
                                                     << Outcome::Stopped;
    QTest::newRow("micrometer, question closed") << Item::Micrometer6 << QString() << untouched
                                                 << QList<int>{int(Answer::Closed)} << untouched << QStringList{micrometerQ}
                                                 << noPauses << 0 << Outcome::Stopped;
    // The pause comes before the number check here, so field 1 is still red at the end and no
    // texts change.
    QTest::newRow("micrometer, field 1 not a number")
        << Item::Micrometer10 << QString() << entry({{1, "1,2,3"}}) << none << entry({{1, "1,2,3"}})
        << QStringList{RangeGenerators::notANumber(1, QStringLiteral("1,2,3"))} << micrometerPause << 1
        << Outcome::NotANumber;

    // Calipers: every field is overwritten.
    const QStringList junk = entry({{R, "alt"}, {1, "9"}, {2, "9"}, {3, "9"}, {4, "9"}, {5, "9"}, {6, "9"}, {7, "9"},
                                    {8, "9"}, {9, "9"}, {10, "9"}, {T, "alt"}, {G, "alt"}});
    QTest::newRow("caliper 200") << Item::Caliper200 << QString() << junk << none
                                 << entry({{R, "0 - 200  0,05"}, {1, "0"}, {2, "41,3"}, {3, "131,4"}, {4, ""}, {5, "20"},
                                           {6, "41,3"}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {T, "20 µm"}, {G, "0,05 mm"}})
                                 << noMessages << noPauses << 0 << Outcome::Done;
    QTest::newRow("caliper 250") << Item::Caliper250 << QString() << junk << none
                                 << entry({{R, "0 - 250  0,05"}, {1, "0"}, {2, "131,4"}, {3, "243,5"}, {4, ""}, {5, "30"},
                                           {6, "131,4"}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {T, "20 - 30 µm"},
                                           {G, "0,05 mm"}})
                                 << noMessages << noPauses << 0 << Outcome::Done;
    QTest::newRow("caliper 300") << Item::Caliper300 << QString() << junk << none
                                 << entry({{R, "0 - 300  0,05"}, {1, "0"}, {2, "131,4"}, {3, "281,2"}, {4, ""}, {5, "20"},
                                           {6, "131,4"}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {T, "20 - 30 µm"},
                                           {G, "0,05 mm"}})
                                 << noMessages << noPauses << 0 << Outcome::Done;

    // Pressure gauge: field 3 holds the largest step; the tolerance stays.
    QTest::newRow("pressure 10")
        << Item::PressureGauge << QString() << entry({{3, "10"}, {4, "9"}, {10, "9"}, {T, "1,6 % v.E."}}) << ok
        << entry({{R, " 0 - 10  1,0"}, {1, "2 "}, {2, "6 "}, {3, "10"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""},
                  {9, ""}, {10, ""}, {T, "1,6 % v.E."}, {G, "1,0 Bar"}})
        << QStringList{pressureQ} << field3Pause << 0 << Outcome::Done;
    QTest::newRow("pressure 6")
        << Item::PressureGauge << QString() << entry({{3, "6"}}) << ok
        << entry({{R, " 0 - 6  0,5"}, {1, "1,2 "}, {2, "3,6 "}, {3, "6"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""},
                  {9, ""}, {10, ""}, {G, "0,5 Bar"}})
        << QStringList{pressureQ} << field3Pause << 0 << Outcome::Done;
    // Up to 7 the graduation is 0,5 Bar and one decimal is kept (1,4 and 4,2). From 8 the
    // graduation is 1,0 Bar and the values are whole numbers: 1,6 becomes 2 and 4,8 becomes 5.
    QTest::newRow("pressure 7 is still fine")
        << Item::PressureGauge << QString() << entry({{3, "7"}}) << ok
        << entry({{R, " 0 - 7  0,5"}, {1, "1,4 "}, {2, "4,2 "}, {3, "7"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""},
                  {9, ""}, {10, ""}, {G, "0,5 Bar"}})
        << QStringList{pressureQ} << field3Pause << 0 << Outcome::Done;
    QTest::newRow("pressure 8 is coarse")
        << Item::PressureGauge << QString() << entry({{3, "8"}}) << ok
        << entry({{R, " 0 - 8  1,0"}, {1, "2 "}, {2, "5 "}, {3, "8"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""},
                  {9, ""}, {10, ""}, {G, "1,0 Bar"}})
        << QStringList{pressureQ} << field3Pause << 0 << Outcome::Done;
    const QStringList pressureBefore = entry({{3, "10"}, {4, "9"}});
    // A Cancel answer leaves the texts as they were and field 3 red, whereas runs that finish end
    // with field 0 highlighted.
    QTest::newRow("pressure cancelled: field 3 stays red")
        << Item::PressureGauge << QString() << pressureBefore << QList<int>{int(Answer::Cancel)} << pressureBefore
        << QStringList{pressureQ} << field3Pause << 3 << Outcome::Stopped;
    const QStringList lonelyComma = entry({{3, ","}, {4, "9"}});
    // A lone comma gets past the question but fails the number check, so both messages appear and
    // field 3 stays red.
    QTest::newRow("pressure, field 3 a lone comma")
        << Item::PressureGauge << QString() << lonelyComma << ok << lonelyComma
        << QStringList{pressureQ, RangeGenerators::notANumber(3, QStringLiteral(","))} << field3Pause << 3
        << Outcome::NotANumber;

    // Torque wrench, simple.
    QTest::newRow("torque 7,5")
        << Item::TorqueWrench << QString() << entry({{3, "7,5"}}) << ok
        << entry({{R, "7,5"}, {1, "1,5 "}, {2, "4,5 "}, {3, "7,5"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
                  {10, ""}, {T, "5 %"}, {G, "2,0   Nm"}})
        << QStringList{torqueQ} << field3Pause << 0 << Outcome::Done;
    QTest::newRow("torque 200")
        << Item::TorqueWrench << QString() << entry({{3, "200"}, {5, "9"}}) << ok
        << entry({{R, "200"}, {1, "40 "}, {2, "120 "}, {3, "200"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
                  {10, ""}, {T, "5 %"}, {G, "10,0   Nm"}})
        << QStringList{torqueQ} << field3Pause << 0 << Outcome::Done;
    QTest::newRow("torque 150")
        << Item::TorqueWrench << QString() << entry({{3, "150"}}) << ok
        << entry({{R, "150"}, {1, "30 "}, {2, "90 "}, {3, "150"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
                  {10, ""}, {T, "5 %"}, {G, "5,0   Nm"}})
        << QStringList{torqueQ} << field3Pause << 0 << Outcome::Done;
    QTest::newRow("torque 100")
        << Item::TorqueWrench << QString() << entry({{3, "100"}}) << ok
        << entry({{R, "100"}, {1, "20 "}, {2, "60 "}, {3, "100"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
                  {10, ""}, {T, "5 %"}, {G, "5,0   Nm"}})
        << QStringList{torqueQ} << field3Pause << 0 << Outcome::Done;
    QTest::newRow("torque 60")
        << Item::TorqueWrench << QString() << entry({{3, "60"}}) << ok
        << entry({{R, "60"}, {1, "12 "}, {2, "36 "}, {3, "60"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
                  {10, ""}, {T, "5 %"}, {G, "2,0   Nm"}})
        << QStringList{torqueQ} << field3Pause << 0 << Outcome::Done;
    // 8 gives whole values (1,6 becomes 2 and 4,8 becomes 5), while 7,5 keeps its decimals (1,5
    // and 4,5).
    QTest::newRow("torque 8 is whole")
        << Item::TorqueWrench << QString() << entry({{3, "8"}}) << ok
        << entry({{R, "8"}, {1, "2 "}, {2, "5 "}, {3, "8"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""},
                  {10, ""}, {T, "5 %"}, {G, "2,0   Nm"}})
        << QStringList{torqueQ} << field3Pause << 0 << Outcome::Done;
    const QStringList torqueBefore = entry({{3, "100"}});
    QTest::newRow("torque cancelled") << Item::TorqueWrench << QString() << torqueBefore
                                      << QList<int>{int(Answer::Cancel)} << torqueBefore << QStringList{torqueQ}
                                      << field3Pause << 3 << Outcome::Stopped;

    // Torque wrench by standard.
    QTest::newRow("class 0,5 with 100")
        << Item::TorqueClass05 << QStringLiteral("100") << entry({{6, "9"}, {10, "9"}}) << none
        << entry({{R, "20  - 100    1,0"}, {1, "20 "}, {2, "40 "}, {3, "60 "}, {4, "80 "}, {5, "100"}, {6, ""}, {7, ""},
                  {8, ""}, {9, ""}, {10, ""}, {T, "4 %"}, {G, "1,0 Nm"}})
        << noMessages << noPauses << 0 << Outcome::Done;
    QTest::newRow("class 0,5 below 5")
        << Item::TorqueClass05 << QStringLiteral("4") << blank() << none
        << entry({{R, "0,8  - 4    1,0"}, {1, "0,8 "}, {2, "1,6 "}, {3, "2,4 "}, {4, "3,2 "}, {5, "4,0 "}, {6, ""},
                  {7, ""}, {8, ""}, {9, ""}, {10, ""}, {T, "4 %"}, {G, "1,0 Nm"}})
        << noMessages << noPauses << 0 << Outcome::Done;
    QTest::newRow("class 1 - 3 with 100")
        << Item::TorqueClass13 << QStringLiteral("100") << entry({{4, "9"}}) << none
        << entry({{R, "20  - 100    1,0"}, {1, "20 "}, {2, "60 "}, {3, "100"}, {4, ""}, {5, ""}, {6, ""}, {7, ""},
                  {8, ""}, {9, ""}, {10, ""}, {T, "4 %"}, {G, "1,0 Nm"}})
        << noMessages << noPauses << 0 << Outcome::Done;
    QTest::newRow("class 1 - 3 below 5")
        << Item::TorqueClass13 << QStringLiteral("4") << blank() << none
        << entry({{R, "0,8  - 4,0     1,0"}, {1, "0,8 "}, {2, "2,4 "}, {3, "4,0 "}, {4, ""}, {5, ""}, {6, ""}, {7, ""},
                  {8, ""}, {9, ""}, {10, ""}, {T, "4 %"}, {G, "1,0 Nm"}})
        << noMessages << noPauses << 0 << Outcome::Done;
    // An empty torque text and a text with a full stop are both rejected before anything is
    // written, and the message reports field 0. Only a decimal comma is accepted.
    QTest::newRow("class with an empty list") << Item::TorqueClass05 << QString() << someValues << none << someValues
                                              << QStringList{RangeGenerators::notANumber(0, QString())} << noPauses << 0
                                              << Outcome::NotANumber;
    QTest::newRow("class with a full stop") << Item::TorqueClass13 << QStringLiteral("7.5") << someValues << none
                                            << someValues
                                            << QStringList{RangeGenerators::notANumber(0, QStringLiteral("7.5"))}
                                            << noPauses << 0 << Outcome::NotANumber;
}

void tst_RangeGenerators::generators()
{
    QFETCH(Item, item);
    QFETCH(QString, torque);
    QFETCH(QStringList, before);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, after);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, pauses);
    QFETCH(int, redAtEnd);
    QFETCH(Outcome, outcome);

    FakePanel panel;
    panel.texts = before;
    ScriptedPrompter prompter;
    // Every answer is queued before run(), because the prompter hands them out in order as
    // questions come.
    for (int a : answers)
        prompter.answer(static_cast<Answer>(a));
    RangeGenerators generators(panel, prompter);
    QCOMPARE(generators.run(item, torque), outcome);
    for (int field = 0; field < RangeGenerators::FieldCount; ++field)
        QCOMPARE(panel.texts.at(field), after.at(field)); // one field at a time, to name the one that differs
    QCOMPARE(prompter.messages(), messages);
    QCOMPARE(panel.pauses, pauses);
    QCOMPARE(panel.red, redAtEnd);
    // Fails when the generator asked fewer questions than answers were queued, so a question that
    // goes missing is caught.
    QVERIFY(prompter.allAnswersUsed());
}

// Closing the panel during the micrometer pause must stop the run before anything is written. The
// prompter must also record no question or message.
void tst_RangeGenerators::closingThePanelDuringThePauseStops()
{
    FakePanel panel;
    panel.texts = entry({{1, "0"}, {2, "7"}});
    panel.closeDuringPause = true;
    ScriptedPrompter prompter;
    RangeGenerators generators(panel, prompter);
    QCOMPARE(generators.run(Item::Micrometer10), Outcome::Stopped);
    QCOMPARE(panel.texts, entry({{1, "0"}, {2, "7"}}));
    QVERIFY(prompter.records().isEmpty());
}

void tst_RangeGenerators::micrometerTolerance_data()
{
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("tolerance");
    // The rows sit on both sides of each band edge: 50 still gives 4 µm and 50,5 gives 5 µm, then
    // each further 50 mm adds one µm up to 13 µm. The value 1000 shows that 13 µm also holds
    // beyond 475.
    const QList<std::pair<double, const char *>> bands{
        {25, "4 µm"},   {50, "4 µm"},   {50.5, "5 µm"},  {100, "5 µm"},  {125, "6 µm"},  {150, "6 µm"},  {175, "7 µm"},
        {200, "7 µm"},  {225, "8 µm"},  {250, "8 µm"},  {275, "9 µm"},  {300, "9 µm"},  {325, "10 µm"}, {350, "10 µm"},
        {375, "11 µm"}, {400, "11 µm"}, {425, "12 µm"}, {450, "12 µm"}, {475, "13 µm"}, {1000, "13 µm"}};
    for (const auto &[end, tolerance] : bands)
        QTest::addRow("%g", end) << end << QString::fromUtf8(tolerance);
}

void tst_RangeGenerators::micrometerTolerance()
{
    QFETCH(double, end);
    QFETCH(QString, tolerance);
    QCOMPARE(RangeGenerators::micrometerTolerance(end), tolerance);
}

void tst_RangeGenerators::menu()
{
    QStringList captions;
    // Flattens the two-level menu, indenting each item by two blanks under its submenu caption, so
    // one comparison checks the captions, their order and the nesting.
    for (const auto &submenu : RangeGenerators::menu()) {
        captions << submenu.caption;
        for (const auto &item : submenu.items)
            captions << QStringLiteral("  ") + item.caption;
    }
    QCOMPARE(captions, (QStringList{"Einfache Prüfung", "  6 -  Mikrometer", "  3 - Druckmesser", "  3 - Drehmomentschlüssel",
                                    "Prüfung nach Norm", "  10 - Mikrometer", "  3 - Messschieber 200 mm",
                                    "  3 - Messschieber 250 mm", "  3 - Messschieber 300 mm",
                                    "  3/5 - Drehmomentschlüssel"}));
}

QTEST_APPLESS_MAIN(tst_RangeGenerators)
#include "tst_RangeGenerators.moc"
