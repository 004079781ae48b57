/*
 * Drives BenchController through Qt Test cases built on BenchFixture, which supplies the bench,
 * module, selection and a scripted prompter(). Each case queues answers on the prompter before the
 * call that will ask a question, then compares the messages and message kinds the prompter
 * recorded. Rows are addressed by index 0 to 5; in the three-point layout the indices pair up as
 * 1.1/1.2, 2.1/2.2 and 3.1/3.2, the second of each pair being the re-measurement row. Expected row
 * contents are written as one string whose six fields are separated by "|". Data-driven cases pair
 * a _data slot with a test of the same name and read its columns with QFETCH.
 */
#include "BenchFixture.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using Answer = Prompter::Answer;
using Focus = BenchController::Focus;
using Mode = BenchController::PointMode;
using Template = BenchController::Template;
using Tab = TestModuleController::Tab;

// These enums are registered so they can be used as QTest::addColumn types and read back with
// QFETCH and QVariant::value.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Template)
Q_DECLARE_METATYPE(Focus)

// The calibration bench's entry: selecting and loading an instrument, the tolerances, the rows
// and the verdict (saving: tst_BenchSaving).
class tst_BenchController : public BenchFixture {
    Q_OBJECT
private slots:
    // initTestCase runs once per run. init and cleanup run around every test function and around
    // every data row, so each row starts from a fresh bench.
    void initTestCase() { initEnvironment(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Selecting and loading an instrument.
    void selectingWithoutModule_data();
    // A test declared right after a _data slot of the same name runs once for each row that slot
    // adds.
    void selectingWithoutModule();
    void selectingOpensTheModuleFirst();
    void notAPrueflisteOffersAWeekEarlier();
    void selectionFillsTheBench();
    void visualCheckRefused();
    void referenceFoundByPrefix();
    void alreadyTestedAsks();
    void loadsThreeOrSixPoints_data();
    void loadsThreeOrSixPoints();
    void kindListFromTheRegister();

    // Tolerances.
    void tolerances_data();
    void tolerances();
    void toleranceMessages_data();
    void toleranceMessages();
    void referenceBeyondTheRange();
    void templates_data();
    void templates();
    void numberKeys();

    // Evaluating rows.
    void firstRowWithoutReference();
    void anyKeyClearsTheResult();
    void notANumberLeavesTheRowUnevaluated_data();
    void notANumberLeavesTheRowUnevaluated();
    void emptyMeasuredTakesTheReference();
    void measuredValueToleranceFollowsTheReference();
    void threePointRuns_data();
    void threePointRuns();
    void sixPointWaitsForEveryRow();
    void evaluateNamesTheMissingRow_data();
    void evaluateNamesTheMissingRow();
    void emptyBenchReleasesNothing();
    void clearing();

    // Normals taken into the rows.
    void normalsDoubleClick();
};

// ---------------------------------------------------------------------------------------------
// Selecting and loading

void tst_BenchController::selectingWithoutModule_data()
{
    // Closed (the box dismissed) leads to the module setup exactly as Yes does; only No ends
    // without the setup hint and without a tab switch.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("setupShown");
    QTest::newRow("create one") << Answer::Yes << true;
    QTest::newRow("closed box counts as yes") << Answer::Closed << true;
    QTest::newRow("no") << Answer::No << false;
}

void tst_BenchController::selectingWithoutModule()
{
    QFETCH(Answer, answer);
    QFETCH(bool, setupShown);
    buildPruefliste();
    // Counts showTab emissions. The first argument of the first emission is read back as the tab
    // that was requested.
    QSignalSpy tabs(m_bench.get(), &BenchController::showTab);
    // Answers are consumed in the order the bench asks. The open-file dialog comes first and gets
    // no text, then the yes/no question about creating a module.
    prompter().answerText(std::nullopt); // the open dialog, cancelled
    prompter().answer(answer);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    // The first two messages come in every case; the setup hint is appended only for the answers
    // that lead to the setup tab.
    QStringList expected{QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)"),
                         QStringLiteral("Sie haben kein Prüfmodul geladen.\n\n\nMöchten Sie ein neues Prüfmodul erstellen.")};
    if (setupShown)
        expected << QStringLiteral("Wählen Sie zunächst die Auftraggeberadresse.\n\nDanach klicken Sie auf  >Prüfmodul anlegen<");
    QCOMPARE(prompter().messages(), expected);
    QCOMPARE(tabs.count(), setupShown ? 1 : 0);
    if (setupShown)
        QCOMPARE(tabs.first().first().value<Tab>(), Tab::ModuleSetup);
    // In every case the instrument is not loaded, because no module was opened.
    QVERIFY(m_bench->identifier().text.isEmpty());
}

void tst_BenchController::selectingOpensTheModuleFirst()
{
    const QString path = makeModule();
    buildPruefliste();
    // The open dialog returns the path of a freshly made module, so the bench opens that module
    // and then goes on to load the instrument.
    prompter().answerText(path);
    prompter().answer(Answer::Yes);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QVERIFY(m_module->isOpen());
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));
    // A freshly made module holds no calibration records yet.
    QCOMPARE(m_bench->recordCount(), 0);
}

void tst_BenchController::notAPrueflisteOffersAWeekEarlier()
{
    openModule(makeModule());
    // A Lagerortliste is built instead of a Prüfliste, which makes the bench offer to rebuild the
    // list with an earlier date.
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    m_selection->settings().date = QDate(2012, 11, 20);
    // Yes accepts the offer. The selection is rebuilt as a Prüfliste with the date filter on,
    // seven days before the date set above, and the instrument itself is not loaded.
    prompter().answer(Answer::Yes);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    const QStringList messages = prompter().messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.first().startsWith(QStringLiteral("Sie haben keine aktuelle Prüfliste erstell \nWählen Sie unten links")));
    QVERIFY(messages.first().endsWith(QStringLiteral("(- 1 Woche) auf\n13.11.2012\neinstell und die Messmittel anzeige.")));
    // The offer is recorded as a confirmation; the second message only tells the user how to pick
    // an instrument in the new list.
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Confirmation);
    QCOMPARE(messages.last(), QStringLiteral("Wählen Sie jetzt ein Messmitteltyp (Grün) z. B. MS \n und klicken Sie auf eine "
                                             "Messmittelkennung"));
    QCOMPARE(m_selection->kind(), CurrentSelection::Kind::Pruefliste);
    QVERIFY(m_selection->settings().dateFilter);
    QCOMPARE(m_selection->settings().date, QDate(2012, 11, 13));
    // Green marks the quick selection after the switch to a Prüfliste. Going on with the
    // Lagerortliste further down leaves it yellow.
    QCOMPARE(m_bench->quickSelectionColor(), BenchColors::green());
    // The refresh option follows the date filter.
    QVERIFY(m_bench->options().refreshSelection);
    QVERIFY(m_bench->options().refreshSelectionVisible);
    QCOMPARE(m_bench->dateLabel(), QStringLiteral("Dat. <=  13.11.2012"));
    QVERIFY(m_bench->identifier().text.isEmpty());

    // No goes on with the row as it is.
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    prompter().clear();
    // No declines the rebuild, and the next Yes answers the visual-check question, so this time
    // the instrument loads from the Lagerortliste row.
    prompter().answer(Answer::No);
    prompter().answer(Answer::Yes); // the visual check
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->quickSelectionColor(), BenchColors::yellow());
}

void tst_BenchController::selectionFillsTheBench()
{
    openModule(makeModule());
    buildPruefliste();
    // select() loads the row with the visual check answered. Its second argument, given as false
    // in visualCheckRefused, refuses the check instead.
    select(QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->kind().text, QStringLiteral("Tiefenmaß"));
    // Range, tolerance and interval are copied from the register row. The tolerance text is then
    // written into all six permitted fields.
    QCOMPARE(m_bench->range().text, QStringLiteral("0 - 200 mm  0,05"));
    QCOMPARE(m_bench->tolerance().text, QStringLiteral("0,05"));
    QCOMPARE(m_bench->interval().text, QStringLiteral("12"));
    QCOMPARE(m_bench->interval().color, BenchColors::white());
    QCOMPARE(m_bench->instrumentData(), (QStringList{QStringLiteral("Klaus"), QStringLiteral("Berger"),
                                                     QStringLiteral("Werk. Halle1"), QStringLiteral("Werkbank"),
                                                     QStringLiteral("Musterdatensatz  -  MUSTER LÖSCHEN")}));
    QCOMPARE(m_bench->instrumentAddress().name, QStringLiteral("-"));
    QCOMPARE(labels(), six(QStringLiteral("1.1|1.2|2.1|2.2|3.1|3.2")));
    QVERIFY(m_bench->threePointLayout());
    // A depth gauge gets the three-point layout, with each reference value in both rows of its
    // point.
    QCOMPARE(references(), six(QStringLiteral("0|0|41,3|41,3|131,4|131,4")));
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,05")));
    QVERIFY(m_bench->visualTicked());
    QCOMPARE(m_bench->visualCheck().text, QStringLiteral("Sichtprüfung bestanden. "));
    QVERIFY(m_bench->statusLine().startsWith(QStringLiteral(" Sicht und Funktionsprüfung in Ordnung \n")));
    QVERIFY(!m_bench->released());
    // Red fields show what is still missing: no inspector chosen, and no reference standard lists
    // the "TM;" prefix.
    QCOMPARE(m_bench->inspector().color, BenchColors::red()); // no inspector chosen yet
    QCOMPARE(m_bench->referenceId().color, BenchColors::red()); // no standard for "TM;"
    QCOMPARE(m_bench->focus(), Focus::Measured);
    QCOMPARE(m_bench->focusRow(), 0);
    // The last prompt is the visual-check checklist, built from the identifier and the kind and
    // asked as a confirmation.
    const QString question = prompter().messages().constLast();
    QCOMPARE(question, QStringLiteral("TM 0001 Tiefenmaß\n\n Sichtprüfung:  \n\n-  Messmittel gereinigt.\n\n-  Allgemeiner "
                                      "Zustand\n\n-  Lesbarkeit der Anzeige.\n\n-  Funktionsprüfung.\n\n-  Das Messmittel ist "
                                      "vollständig,\n\nDas Messmittel  ist in Ordnung ?             \n\n"));
    QCOMPARE(prompter().records().constLast().kind, Prompter::Kind::Confirmation);
}

void tst_BenchController::visualCheckRefused()
{
    openModule(makeModule());
    buildPruefliste();
    // Because the inspector is set before selecting, its field shows money green instead of red.
    m_bench->setInspector(QStringLiteral("Meier"));
    select(QStringLiteral("MS 0001"), false);
    // A refused visual check sets the finding to "no calibration done" and the status line to the
    // segregation instructions. The measuring points are still loaded.
    QVERIFY(!m_bench->visualTicked());
    QCOMPARE(m_bench->visualCheck().text, QStringLiteral("Sichtprüfung nicht bestanden. "));
    QCOMPARE(m_bench->visualCheck().color, BenchColors::red());
    QCOMPARE(m_bench->finding(), QStringLiteral(" - > Keine Kalibrierung durchgeführt"));
    QCOMPARE(m_bench->statusLine(), QStringLiteral(" Sicht und Funktionsprüfung nicht in Ordnung\n Sondern Sie das Messmttel "
                                                   "aus.\n Machen Sie im roten Feld eine kurze Fehlerbeschreibung\nDanach "
                                                   "Speichern Sie das Ergebis ab."));
    QCOMPARE(m_bench->inspector().color, BenchColors::moneyGreen());
    // The points are loaded all the same.
    QCOMPARE(labels(), six(QStringLiteral("1|2|3||Innen|Tief")));
}

void tst_BenchController::referenceFoundByPrefix()
{
    openModule(makeModule());
    QSqlQuery q(m_module->db());
    // This standard lists only the "DM;" prefix and must not match MS 0001.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                                  "VALUES ('1', 'Prüfstift', '5 mm', 'DM;')")));
    // The prefixes here are lower case and the second one still matches MS 0001, so the lookup
    // compares the identifier's letter prefix followed by ";" without regard to case.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                                  "VALUES ('2', 'Endmaßsatz', '41,3 + 131,4 mm', 'tm;ms;')")));
    buildPruefliste();
    select(QStringLiteral("MS 0001"));
    QCOMPARE(m_bench->referenceId().text, QStringLiteral("2"));
    // A found standard is shown yellow; with none found the field stays red, as in
    // selectionFillsTheBench.
    QCOMPARE(m_bench->referenceId().color, BenchColors::yellow());
    QCOMPARE(m_bench->referenceName(), QStringLiteral("Endmaßsatz"));
    QCOMPARE(m_bench->referenceSize(), QStringLiteral("41,3 + 131,4 mm"));

    // Taken by hand on the reference tab.
    m_bench->takeReference(7, QStringLiteral("Ring"), QStringLiteral("20 mm"));
    QCOMPARE(m_bench->referenceId().text, QStringLiteral("7"));
    QCOMPARE(m_bench->referenceName(), QStringLiteral("Ring"));
}

void tst_BenchController::alreadyTestedAsks()
{
    openModule(makeModule());
    // The record is stored under a lower-case identifier and still counts as an earlier test of TM
    // 0001.
    addRecord(QStringLiteral("tm 0001"), QStringLiteral("2012-11-13 00:00:00"), QStringLiteral("Freigegeben"));
    buildPruefliste();
    // No to "enter another report" stops the load, so the range stays empty.
    prompter().answer(Answer::No);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QCOMPARE(prompter().lastMessage(), QStringLiteral("Die Kennung TM 0001 wurde schon überprüft.\n\nMöchten Sie ein weiteren "
                                                      "Kalibrierbericht für TM 0001 eintragen."));
    QVERIFY(m_bench->range().text.isEmpty());

    // The first Yes asks for another report; the second answers the visual check, and only then is
    // the row loaded.
    prompter().answer(Answer::Yes);
    prompter().answer(Answer::Yes);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QCOMPARE(m_bench->range().text, QStringLiteral("0 - 200 mm  0,05"));
}

void tst_BenchController::loadsThreeOrSixPoints_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("caliperApply");
    QTest::addColumn<bool>("normalsApply");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("references");
    QTest::addColumn<QString>("permitted");
    // With Automatic a depth gauge gets the three-point layout, with its three references doubled.
    QTest::newRow("three values, automatic") << "TM 0001" << Mode::Automatic << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                             << "0|0|41,3|41,3|131,4|131,4" << "0,05|0,05|0,05|0,05|0,05|0,05";
    // A caliper gets its own layout: three outside points, an empty fourth row, then inside and
    // depth. Without the caliper option the inside and depth references are 25 and 0.
    QTest::newRow("caliper with four values") << "MS 0001" << Mode::Automatic << false << false << "1|2|3||Innen|Tief"
                                              << "0|41,3|131,4||25|0" << "0,05|0,05|0,05|0,05|0,05|0,05";
    // The caliper option replaces the inside and depth references with 20 and 41,2.
    QTest::newRow("caliper option") << "MS 0001" << Mode::Automatic << true << false << "1|2|3||Innen|Tief"
                                    << "0|41,3|131,4||20|41,2" << "0,05|0,05|0,05|0,05|0,05|0,05";
    // Choosing Three forces the three-point layout even on a caliper.
    QTest::newRow("caliper, three chosen") << "MS 0001" << Mode::Three << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                           << "0|0|41,3|41,3|131,4|131,4" << "0,05|0,05|0,05|0,05|0,05|0,05";
    // Choosing Six labels the rows 1 to 6, but a depth gauge has only three references, so rows 4
    // to 6 stay empty.
    QTest::newRow("six chosen, no caliper") << "TM 0001" << Mode::Six << false << false << "1|2|3|4|5|6"
                                            << "0|41,3|131,4|||" << "0,05|0,05|0,05|0,05|0,05|0,05";
    // The alternative normals replace the standard references in both layouts.
    QTest::newRow("alternative normals, three") << "TM 0001" << Mode::Automatic << false << true << "1.1|1.2|2.1|2.2|3.1|3.2"
                                                << "11|11|21|21|31|31" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("alternative normals, six") << "TM 0001" << Mode::Six << false << true << "1|2|3|4|5|6"
                                              << "1|2|3|4|5|6" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("percent of the end value") << "DM 0001" << Mode::Automatic << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                              << "1,2|1,2|3,6|3,6|6|6" << "0,096|0,096|0,096|0,096|0,096|0,096";
    // Each row's permitted value is its own reference times the tolerance percentage. Here that is
    // one tenth: 3 gives 0,3, 9 gives 0,9 and 15 gives 1,5.
    QTest::newRow("percent of each value") << "DS 0002" << Mode::Automatic << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                           << "3|3|9|9|15|15" << "0,3|0,3|0,9|0,9|1,5|1,5";
}

void tst_BenchController::loadsThreeOrSixPoints()
{
    QFETCH(QString, identifier);
    QFETCH(Mode, mode);
    QFETCH(bool, caliperApply);
    QFETCH(bool, normalsApply);
    QFETCH(QString, labels);
    QFETCH(QString, references);
    QFETCH(QString, permitted);
    openModule(makeModule());
    buildPruefliste();
    // The point mode and the normal options are set before selecting because they are read while
    // the points load.
    m_bench->setPointMode(mode);
    m_bench->normals().setCaliperApply(caliperApply);
    m_bench->normals().setNormalsApply(normalsApply);
    select(identifier);
    QCOMPARE(this->labels(), six(labels));
    QCOMPARE(this->references(), six(references));
    QCOMPARE(this->permitted(), six(permitted));
    // Automatic stays Automatic in the options even though it resolved to a concrete layout.
    QCOMPARE(m_bench->options().points, mode); // the choice stays as it was
    QCOMPARE(m_bench->focusRow(), 0);
}

void tst_BenchController::kindListFromTheRegister()
{
    // Before the field is entered, the kind list has eleven entries.
    QCOMPARE(m_bench->kindEntries().first(), QStringLiteral("Tiefenmaß"));
    QCOMPARE(m_bench->kindEntries().size(), 11);
    // Entering the kind field rebuilds the list from the register. It puts an empty entry and
    // "Kein Werkzeug" first and ends with the last register kind.
    m_bench->enterKindField();
    const QStringList kinds = m_bench->kindEntries();
    QCOMPARE(kinds.mid(0, 3), (QStringList{QString(), QStringLiteral("Kein Werkzeug"), QStringLiteral("Tiefenmaß")}));
    QCOMPARE(kinds.last(), QStringLiteral("Dynamometer"));
    // The tolerance choices are a static list of 65 entries, readable without a bench.
    QCOMPARE(BenchController::toleranceEntries().size(), 65);
    QCOMPARE(BenchController::toleranceEntries().at(14), QStringLiteral("2 µm"));
}

// ---------------------------------------------------------------------------------------------
// Tolerances

void tst_BenchController::tolerances_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("references");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<BenchController::PercentMode>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("permitted");
    using P = BenchController::PercentMode;
    const QString points = QStringLiteral("30|30|90|90|150|150");
    // A percentage "v.E." applies to the range end: 5 % of 150 gives 7,5 on every row.
    QTest::newRow("5 % v.E. of 0-150 mm") << "0-150 mm" << points << "5 %  v.E." << P::Off << "5 %  v.E."
                                          << "7,5|7,5|7,5|7,5|7,5|7,5";
    // A bare percentage applies to each reference: 0,5 % of 30, 90 and 150 gives 0,15, 0,45 and
    // 0,75.
    QTest::newRow("0,5 % of each reference") << "0-150 mm" << points << "0,5 %" << P::Off << "0,5 %"
                                             << "0,15|0,15|0,45|0,45|0,75|0,75";
    // Micrometres are converted to millimetres: 10 µm becomes 0,01.
    QTest::newRow("10 µm") << "0-150 mm" << points << "10 µm" << P::Off << "10 µm" << "0,01|0,01|0,01|0,01|0,01|0,01";
    // The tolerance field keeps its "±". Each permitted value is the text after the sign,
    // including the leading space.
    QTest::newRow("± 0,02 keeps its sign") << "0-150 mm" << points << "± 0,02" << P::Off << "± 0,02"
                                           << " 0,02| 0,02| 0,02| 0,02| 0,02| 0,02";
    // OfEndValue rewrites a bare "5 %" into the "v.E." form and computes 5 % of 150.
    QTest::newRow("rewritten of the end value") << "0-150 mm" << points << "5 %" << P::OfEndValue << "5 %  v.E."
                                                << "7,5|7,5|7,5|7,5|7,5|7,5";
    // OfMeasuredValue rewrites the end-value form into "v.M." and computes per reference: 1 % of
    // 30 is 0,3 and 1 % of 150 is 1,5.
    QTest::newRow("rewritten of the measured value") << "0-150 mm" << points << "1 %  v.E." << P::OfMeasuredValue
                                                     << "1 %    v.M." << "0,3|0,3|0,9|0,9|1,5|1,5";
    // A lone dot is shown as "0" and gives zero on every row.
    QTest::newRow("a dot is no tolerance") << "0-150 mm" << points << "." << P::Off << "0" << "0|0|0|0|0|0";
}

void tst_BenchController::tolerances()
{
    QFETCH(QString, range);
    QFETCH(QString, references);
    QFETCH(QString, tolerance);
    QFETCH(BenchController::PercentMode, mode);
    QFETCH(QString, shown);
    QFETCH(QString, permitted);
    // The range and all six references are set before the tolerance, because the computation reads
    // both.
    m_bench->setRange(range);
    const QStringList values = six(references);
    for (int i = 0; i < 6; ++i)
        m_bench->setReference(i, values.at(i));
    m_bench->setTolerance(tolerance);
    m_bench->setPercentMode(mode); // a percent choice computes at once
    m_bench->leaveTolerance();
    QCOMPARE(m_bench->tolerance().text, shown);
    QCOMPARE(this->permitted(), six(permitted));
    // No valid tolerance raises any prompt.
    QVERIFY(prompter().messages().isEmpty());
}

void tst_BenchController::toleranceMessages_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("message");
    // Each case lacks exactly one input the computation needs and yields exactly one error
    // message.
    QTest::newRow("no range") << "" << "0,02" << "Messbereich fehlt.";
    QTest::newRow("no tolerance") << "0-150 mm" << "" << "Messtoleranz fehlt.";
    QTest::newRow("micrometres without number") << "0-150 mm" << "µm"
                                                << "Hier fehlt eine Zahl.\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.";
    // "Lehre" contains no number, so a tolerance of the end value has nothing to take the end
    // value from.
    QTest::newRow("end value of a range without number") << "Lehre" << "5 %  v.E."
                                                         << "Hier fehlt eine Zahl.\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.";
}

void tst_BenchController::toleranceMessages()
{
    QFETCH(QString, range);
    QFETCH(QString, tolerance);
    QFETCH(QString, message);
    // Every permitted field is preset to 9 so the test can show that a failed computation writes
    // nothing.
    for (int i = 0; i < 6; ++i)
        m_bench->setPermitted(i, QStringLiteral("9"));
    m_bench->setReference(0, QStringLiteral("30"));
    m_bench->setRange(range);
    m_bench->setTolerance(tolerance);
    m_bench->computeTolerances();
    QCOMPARE(prompter().messages(), QStringList{message});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    // In every error case both the range and the tolerance fields are marked yellow.
    QCOMPARE(m_bench->range().color, BenchColors::yellow());
    QCOMPARE(m_bench->tolerance().color, BenchColors::yellow());
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("9"))); // unchanged
}

void tst_BenchController::referenceBeyondTheRange()
{
    m_bench->setRange(QStringLiteral("0-25 mm"));
    m_bench->setTolerance(QStringLiteral("0,01"));
    // The range ends at 25, so the two references of 30 lie beyond it.
    const QStringList values = six(QStringLiteral("5|5|15|15|30|30"));
    for (int i = 0; i < 6; ++i)
        m_bench->setReference(i, values.at(i));
    m_bench->computeTolerances();
    // One warning is raised for the whole bench, not one per offending row. The permitted values
    // are computed all the same.
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Das Normal ist größer als die Messweite ?")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Warning);
    QCOMPARE(m_bench->row(5).referenceColor, BenchColors::yellow()); // red only while the box stands
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,01")));

    // An empty reference ends the check without the warning.
    prompter().clear();
    m_bench->setReference(5, QString());
    m_bench->computeTolerances();
    QVERIFY(prompter().messages().isEmpty());

    // A range end below 0,001 marks the range and computes nothing.
    m_bench->setRange(QStringLiteral("0-0 mm"));
    m_bench->setTolerance(QStringLiteral("0,05"));
    m_bench->computeTolerances();
    QCOMPARE(m_bench->range().color, BenchColors::red());
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,01")));
    // Clicking the range field takes it from red back to yellow.
    m_bench->clickRange();
    QCOMPARE(m_bench->range().color, BenchColors::yellow());
}

void tst_BenchController::templates_data()
{
    QTest::addColumn<Template>("which");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("references");
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("rangeAfter");
    QTest::addColumn<QString>("toleranceAfter");
    QTest::addColumn<bool>("rangeRed");
    QTest::addColumn<QString>("message");
    const QString three = QStringLiteral("1.1|1.2|2.1|2.2|3.1|3.2");
    const QString none = QStringLiteral("|||||");
    const QString beyond = QStringLiteral("Das Normal ist größer als die Messweite ?");
    // The Percent template puts references at 20, 60 and 100 % of the range end with two decimals
    // and a trailing space: 150 gives 30,00, 90,00 and 150,00.
    QTest::newRow("20 60 100 %, 0-150 mm") << Template::Percent << "0-150 mm" << "0,02"
                                           << "30,00 |30,00 |90,00 |90,00 |150,00 |150,00 " << three << "0-150 mm" << "0,02"
                                           << false << "";
    QTest::newRow("20 60 100 %, 0-25 mm") << Template::Percent << "0-25 mm" << "0,02"
                                          << "5,00 |5,00 |15,00 |15,00 |25,00 |25,00 " << three << "0-25 mm" << "0,02" << false
                                          << "";
    // PercentWhole rounds the same points to whole numbers.
    QTest::newRow("INT, 0-150 mm") << Template::PercentWhole << "0-150 mm" << "0,02" << "30 |30 |90 |90 |150 |150 " << three
                                   << "0-150 mm" << "0,02" << false << "";
    QTest::newRow("INT, 0-25 mm") << Template::PercentWhole << "0-25 mm" << "0,02" << "5 |5 |15 |15 |25 |25 " << three
                                  << "0-25 mm" << "0,02" << false << "";
    // With a range end of 5 the whole-number form is not used, and the two decimals stay.
    QTest::newRow("INT, 0-5 mm keeps two decimals") << Template::PercentWhole << "0-5 mm" << "0,02"
                                                    << "1,00 |1,00 |3,00 |3,00 |5,00 |5,00 " << three << "0-5 mm" << "0,02"
                                                    << false << "";
    // Halves round up, so a range end of 12,5 becomes a reference of 13, beyond the range.
    QTest::newRow("INT, halves away from zero") << Template::PercentWhole << "0-12,5 mm" << "0,02" << "3 |3 |8 |8 |13 |13 "
                                                << three << "0-12,5 mm" << "0,02" << false << beyond;
    // "25" has no "-" to split on. The range turns red and no references are written.
    QTest::newRow("short range") << Template::Percent << "25" << "0,02" << none << three << "25" << "0,02" << true << "";
    // A range end of 0,001 writes no references but, unlike the short range, leaves the range
    // colour alone.
    QTest::newRow("range end below 0,01") << Template::Percent << "0-0,001" << "0,02" << none << three << "0-0,001" << "0,02"
                                          << false << "";
    // The gauge-block template replaces a 0-300 mm range with its own 150 mm range. It fills the
    // tolerance only because that field was empty.
    QTest::newRow("gauge blocks, 0-300 mm") << Template::GaugeBlocks150 << "0-300 mm" << "" << "0|0|41,3|41,3|131,4|131,4"
                                            << three << "0 - 150 mm  0,5" << "0,05 mm v.M." << false << "";
    // A matching 0-150 mm range and a given tolerance are kept as they are.
    QTest::newRow("gauge blocks, range kept") << Template::GaugeBlocks150 << "0-150 mm" << "0,02"
                                              << "0|0|41,3|41,3|131,4|131,4" << three << "0-150 mm" << "0,02" << false << "";
    // The 300 mm set uses 131,4 and 281,2 for its second and third points and its own 300 mm
    // range.
    QTest::newRow("gauge blocks 300, 0-150 mm") << Template::GaugeBlocks300 << "0-150 mm" << "0,02"
                                                << "0|0|131,4|131,4|281,2|281,2" << three << "0 - 300 mm  0,5" << "0,02"
                                                << false << "";
    QTest::newRow("gauge blocks, short range") << Template::GaugeBlocks150 << "" << "0,02" << "0|0|41,3|41,3|131,4|131,4"
                                               << three << "0 - 150 mm  0,5" << "0,02" << false << "";
    // The caliper set switches to the caliper layout and fills the empty range and tolerance
    // fields.
    QTest::newRow("caliper set") << Template::CaliperSet << "" << "" << "0|41,3|131,4||20|41,2" << "1|2|3||Innen|Tief"
                                 << "0 - 150 mm  0,5" << "0,05 mm v.M." << false << "";
}

void tst_BenchController::templates()
{
    QFETCH(Template, which);
    QFETCH(QString, range);
    QFETCH(QString, tolerance);
    QFETCH(QString, references);
    QFETCH(QString, labels);
    QFETCH(QString, rangeAfter);
    QFETCH(QString, toleranceAfter);
    QFETCH(bool, rangeRed);
    QFETCH(QString, message);
    m_bench->setRange(range);
    m_bench->setTolerance(tolerance);
    m_bench->applyTemplate(which);
    QCOMPARE(this->references(), six(references));
    QCOMPARE(this->labels(), six(labels));
    QCOMPARE(m_bench->range().text, rangeAfter);
    QCOMPARE(m_bench->tolerance().text, toleranceAfter);
    QCOMPARE(m_bench->range().color == BenchColors::red(), rangeRed);
    QCOMPARE(prompter().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // The tolerance computation ran when references were set.
    QCOMPARE(m_bench->row(0).permitted.isEmpty(), references == QLatin1String("|||||"));
}

void tst_BenchController::numberKeys()
{
    // Digits and the comma pass unchanged, a dot is turned into the decimal comma, and backspace
    // passes. A minus sign and letters give no key.
    QCOMPARE(BenchController::numberKey(QLatin1Char('7')), std::optional<QChar>(QLatin1Char('7')));
    QCOMPARE(BenchController::numberKey(QLatin1Char(',')), std::optional<QChar>(QLatin1Char(',')));
    QCOMPARE(BenchController::numberKey(QLatin1Char('.')), std::optional<QChar>(QLatin1Char(',')));
    QCOMPARE(BenchController::numberKey(QLatin1Char('\b')), std::optional<QChar>(QLatin1Char('\b')));
    QCOMPARE(BenchController::numberKey(QLatin1Char('-')), std::nullopt);
    QCOMPARE(BenchController::numberKey(QLatin1Char('a')), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Evaluating rows

void tst_BenchController::firstRowWithoutReference()
{
    // A key in a row of an empty bench does not edit anything; it raises an information prompt
    // asking for an instrument to be loaded.
    m_bench->measuredKey(0, false);
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte laden Sie das Messmittel.")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Information);
}

void tst_BenchController::anyKeyClearsTheResult()
{
    // gaugeBench() prepares the three-point gauge bench: references 0, 41,3 and 131,4, each twice,
    // and 0,02 permitted on every row, as clearing() shows.
    gaugeBench();
    // 41,33 deviates by 0,03 from 41,3, which is more than 0,02, so the row turns red.
    enter(2, QStringLiteral("41,33"));
    QCOMPARE(m_bench->row(2).result, QStringLiteral("Abweichung"));
    QCOMPARE(m_bench->row(2).resultColor, BenchColors::red());
    // Any key in an evaluated row clears its result. The colour goes back to the row's idle shade:
    // white for even indices, grey for odd ones.
    m_bench->measuredKey(2, false);
    QVERIFY(m_bench->row(2).result.isEmpty());
    QCOMPARE(m_bench->row(2).resultColor, BenchColors::white());
    enter(3, QStringLiteral("41,3"));
    QCOMPARE(m_bench->row(3).resultColor, BenchColors::green());
    m_bench->measuredKey(3, false);
    QCOMPARE(m_bench->row(3).resultColor, BenchColors::grey());
}

void tst_BenchController::notANumberLeavesTheRowUnevaluated_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("permitted");
    QTest::addColumn<QString>("message");
    // A lone separator or a number with letters in it is rejected with the entry quoted.
    QTest::newRow("lone separator") << 2 << "," << "0,02" << "\",\" ist keine gültige Zahl.";
    QTest::newRow("letters") << 0 << "4l,3" << "0,02" << "\"4l,3\" ist keine gültige Zahl.";
    // With an empty permitted field, the third point's rows ask for the missing number instead.
    QTest::newRow("empty tolerance, rows 3 to 6") << 4 << "131,4" << "" << "Hier fehlt eine Zahl.";
}

void tst_BenchController::notANumberLeavesTheRowUnevaluated()
{
    QFETCH(int, row);
    QFETCH(QString, measured);
    QFETCH(QString, permitted);
    QFETCH(QString, message);
    gaugeBench();
    m_bench->setPermitted(row, permitted);
    enter(row, measured);
    // Every case ends with the same hint about decimal commas.
    QCOMPARE(prompter().messages(), QStringList{message + QStringLiteral("\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    QVERIFY(m_bench->row(row).result.isEmpty());
    QVERIFY(m_bench->row(row).deviation.isEmpty());
    // The rejected entry stays in the field so it can be corrected.
    QCOMPARE(m_bench->row(row).measured, measured); // the entry stays
}

void tst_BenchController::emptyMeasuredTakesTheReference()
{
    gaugeBench();
    // Enter on an empty reading takes the reference as the reading, which gives a deviation of 0
    // and a pass.
    enter(2, QString());
    QCOMPARE(m_bench->row(2).measured, QStringLiteral("41,3"));
    QCOMPARE(m_bench->row(2).deviation, QStringLiteral("0"));
    QCOMPARE(m_bench->row(2).result, QStringLiteral("in Ordnung"));
    // Point 2 passed, so its re-measurement row (index 3) is skipped and the cursor goes to 3.1.
    QCOMPARE(m_bench->focusRow(), 4);

    // Without the option an empty reading is left alone and the cursor stays.
    m_bench->setTakeReference(false);
    enter(4, QString());
    QVERIFY(m_bench->row(4).measured.isEmpty());
    QVERIFY(m_bench->row(4).result.isEmpty());
    QCOMPARE(m_bench->focusRow(), 4);
    QVERIFY(prompter().messages().isEmpty());
}

void tst_BenchController::measuredValueToleranceFollowsTheReference()
{
    m_bench->setRange(QStringLiteral("0-150 mm"));
    // With the tolerance "v.M." each row's permitted value follows its own reference.
    m_bench->setTolerance(QStringLiteral("1 %  v.M."));
    m_bench->setReference(0, QStringLiteral("50"));
    // 1 % of the reference 50 gives 0,5 permitted. 50,2 deviates by 0,2, which is 0,4 % of 50, so
    // the row passes.
    enter(0, QStringLiteral("50,2"));
    QCOMPARE(m_bench->row(0).permitted, QStringLiteral("0,5"));
    QCOMPARE(m_bench->row(0).deviation, QStringLiteral("0,2"));
    QCOMPARE(m_bench->row(0).percent, QStringLiteral("0,4 %  v.M."));
    QCOMPARE(m_bench->row(0).result, QStringLiteral("in Ordnung"));
}

void tst_BenchController::threePointRuns_data()
{
    QTest::addColumn<bool>("nachpruefung");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("readings"); // row:value, separated by ";"
    QTest::addColumn<QString>("cursor");   // after each reading: the row, "S" (Speichern) or "V" (visual check)
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("released");
    const QString fail = QStringLiteral("Bitte Tiefenmaß stilllegen und Prüfergebnis abspeichern  \nBitte überprüfen Sie das "
                                        "Prüfergebnis vor dem Abspeichern ");
    // Point 1 fails by 0,05, so with Nachprüfung the cursor goes to its re-measurement row. There
    // 0,01 passes, so the point counts as passed and the run is released with focus on
    // "Speichern".
    QTest::newRow("point 1 rescued by its re-measurement") << true << true << "0:0,05;1:0,01;2:41,3;4:131,4" << "1|2|4|S"
                                                           << "Abweichung|in Ordnung|in Ordnung||in Ordnung|"
                                                           << "3 Prüfpunkte i.O " << true;
    // Without Nachprüfung a failed point is not re-measured. The cursor moves to the next point
    // and the run ends with the fail texts.
    QTest::newRow("no Nachprüfung, no re-measurement") << false << true << "0:0,05;2:41,3;4:131,4" << "2|4|V"
                                                       << "Abweichung||in Ordnung||in Ordnung|" << fail << false;
    QTest::newRow("all green") << false << true << "0:0;2:41,3;4:131,4" << "2|4|S" << "in Ordnung||in Ordnung||in Ordnung|"
                               << "3 Prüfpunkte i.O " << true;
    // All points pass, but with the visual check not ticked the run is not released and the focus
    // goes to the visual check.
    QTest::newRow("all green, visual check not passed") << true << false << "0:0;2:41,3;4:131,4" << "2|4|V"
                                                        << "in Ordnung||in Ordnung||in Ordnung|" << "3 Prüfpunkte i.O " << false;
    // When the re-measurement fails as well, the point stays failed.
    QTest::newRow("re-measurement fails too") << true << true << "0:0,05;1:0,05;2:41,3;4:131,4" << "1|2|4|V"
                                              << "Abweichung|Abweichung|in Ordnung||in Ordnung|" << fail << false;
    // 1.1 and 1.2 green, 2.1 green, 3.1 red: the third point failed, nothing is released.
    // The fail texts are proposed; with "Nachprüfung" the cursor waits at 3.2 for the re-measurement.
    QTest::newRow("extra green does not release, Nachprüfung") << true << true << "0:0;1:0;2:41,3;4:131,5" << "2|2|4|5"
                                                               << "in Ordnung|in Ordnung|in Ordnung||Abweichung|" << fail
                                                               << false;
    // A re-measurement entered after a passed point does not offset a later failure.
    QTest::newRow("extra green does not release") << false << true << "0:0;1:0;2:41,3;4:131,5" << "2|2|4|V"
                                                  << "in Ordnung|in Ordnung|in Ordnung||Abweichung|" << fail << false;
    // With Nachprüfung, 3.2 passing after a failed 3.1 rescues the third point. The status counts
    // four passing rows.
    QTest::newRow("then 3.2 passes") << true << true << "0:0;1:0;2:41,3;4:131,5;5:131,41" << "2|2|4|5|V"
                                     << "in Ordnung|in Ordnung|in Ordnung||Abweichung|in Ordnung" << "4 Prüfpunkte i.O "
                                     << true;
}

void tst_BenchController::threePointRuns()
{
    QFETCH(bool, nachpruefung);
    QFETCH(bool, ticked);
    QFETCH(QString, readings);
    QFETCH(QString, cursor);
    QFETCH(QString, results);
    QFETCH(QString, status);
    QFETCH(bool, released);
    gaugeBench();
    m_bench->setNachpruefung(nachpruefung);
    m_bench->setVisualTicked(ticked);
    QStringList cursors;
    // Readings are entered in order, and where the cursor landed is recorded after each one.
    for (const QString &reading : readings.split(QLatin1Char(';'))) {
        const QStringList parts = reading.split(QLatin1Char(':'));
        enter(parts.at(0).toInt(), parts.at(1));
        switch (m_bench->focus()) {
        case Focus::Measured: cursors << QString::number(m_bench->focusRow()); break;
        case Focus::Save: cursors << QStringLiteral("S"); break;
        case Focus::VisualCheck: cursors << QStringLiteral("V"); break;
        case Focus::None: cursors << QStringLiteral("-"); break;
        }
    }
    QCOMPARE(cursors.join(QLatin1Char('|')), cursor);
    QCOMPARE(resultsOf(), six(results));
    QCOMPARE(m_bench->statusLine(), status);
    QCOMPARE(m_bench->released(), released);
    QVERIFY(prompter().messages().isEmpty());
    // The finding and visual-check texts are compared exactly, leading spaces included; they
    // differ between passing and failing runs.
    if (status.contains(QStringLiteral("Prüfpunkte"))) {
        QCOMPARE(m_bench->finding(), QStringLiteral(" - Messprüfung in Ordnung."));
        QCOMPARE(m_bench->visualCheck().text,
                 ticked ? QStringLiteral("Sichtprüfung in Ordnung ") : QStringLiteral("Sichtprüfung nicht in Ordnung "));
    } else if (status.startsWith(QStringLiteral("Bitte"))) {
        QCOMPARE(m_bench->finding(), QStringLiteral("- Messprüfung nicht in Ordnung."));
        QCOMPARE(m_bench->visualCheck().text, QStringLiteral("Sichtprüfung in Ordnung "));
    }
}

void tst_BenchController::sixPointWaitsForEveryRow()
{
    m_bench->setKind(QStringLiteral("Meßschieber"));
    m_bench->setRange(QStringLiteral("0-150 mm"));
    // The caliper set gives the six-point layout, with 0,05 permitted. The empty fourth row has no
    // reference.
    m_bench->applyTemplate(Template::CaliperSet);
    m_bench->setVisualTicked(true);
    QVERIFY(m_bench->sixPointLayout());
    enter(0, QStringLiteral("0"));
    QCOMPARE(m_bench->focusRow(), 1);
    enter(1, QStringLiteral("41,3"));
    enter(2, QStringLiteral("131,4"));
    QCOMPARE(m_bench->focusRow(), 4); // row 4 has no reference
    // Enter on a row without reference moves on.
    m_bench->measuredKey(3, true);
    QCOMPARE(m_bench->focusRow(), 4);
    enter(4, QStringLiteral("20,02"));
    QCOMPARE(m_bench->focusRow(), 5);
    m_bench->evaluate(); // "Auswerten" before the last row: no verdict, the status line names the row
    // The missing row is named by its label, "Tief", not by its number.
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Messwert fehlt in Zeile Tief"));
    QCOMPARE(m_bench->focusRow(), 5);
    QVERIFY(!m_bench->released());
    enter(5, QStringLiteral("41,2"));
    // The verdict counts the five rows that have references; the empty fourth row is not counted.
    QCOMPARE(m_bench->statusLine(), QStringLiteral("- 5 Prüfpunkte i.O "));
    QVERIFY(m_bench->released());
    QCOMPARE(m_bench->focus(), Focus::VisualCheck);

    // One red row of six fails the instrument.
    enter(2, QStringLiteral("131,5"));
    m_bench->evaluate();
    QVERIFY(m_bench->statusLine().startsWith(QStringLiteral("Bitte Meßschieber stilllegen")));
    QVERIFY(!m_bench->released());

    // Enter on row 6 without reference gives the verdict and goes to "Speichern".
    m_bench->setReference(5, QString());
    m_bench->measuredKey(5, true);
    QCOMPARE(m_bench->focus(), Focus::Save);
}

void tst_BenchController::evaluateNamesTheMissingRow_data()
{
    QTest::addColumn<bool>("nachpruefung");
    QTest::addColumn<QString>("readings"); // row:value confirmed with Enter, separated by ";"
    QTest::addColumn<int>("typedRow");     // a row with a value typed but not confirmed, or -1
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("row");
    // With nothing read, the first row 1.1 is named.
    QTest::newRow("nothing read") << true << "" << -1 << "Messwert fehlt in Zeile 1.1" << 0;
    // After a passing 1.1 the next point's first row 2.1 is missing; its re-measurement row is not
    // asked for.
    QTest::newRow("point 2 not read") << true << "0:0" << -1 << "Messwert fehlt in Zeile 2.1" << 2;
    // A value typed with setMeasured but not confirmed with Enter is named with its own message,
    // asking for the Enter.
    QTest::newRow("point 3 typed, not confirmed") << true << "0:0;2:41,3" << 4 << "Messwert in Zeile 3.1 mit Enter bestätigen" << 4;
    // 41,33 fails point 2, so with Nachprüfung its re-measurement row 2.2 (index 3) becomes the
    // missing reading, even though point 3 was read.
    QTest::newRow("re-measurement of a failed point") << true << "0:0;2:41,33;4:131,4" << -1 << "Messwert fehlt in Zeile 2.2" << 3;
}

// "Auswerten" keeps its rule (no verdict while a reading is missing) and says which row lacks it.
void tst_BenchController::evaluateNamesTheMissingRow()
{
    QFETCH(bool, nachpruefung);
    QFETCH(QString, readings);
    QFETCH(int, typedRow);
    QFETCH(QString, status);
    QFETCH(int, row);
    gaugeBench();
    m_bench->setNachpruefung(nachpruefung);
    m_bench->setVisualTicked(true);
    // SkipEmptyParts keeps the empty readings string from producing one empty reading.
    for (const QString &reading : readings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = reading.split(QLatin1Char(':'));
        enter(parts.at(0).toInt(), parts.at(1));
    }
    if (typedRow >= 0)
        m_bench->setMeasured(typedRow, QStringLiteral("131,4"));
    m_bench->evaluate();
    QCOMPARE(m_bench->statusLine(), status);
    QCOMPARE(m_bench->focus(), Focus::Measured);
    QCOMPARE(m_bench->focusRow(), row);
    QVERIFY(!m_bench->released());
    QVERIFY(prompter().messages().isEmpty());
}

void tst_BenchController::emptyBenchReleasesNothing()
{
    // Nothing is loaded, so evaluating with the visual check ticked must neither release the bench
    // nor change the status line.
    m_bench->setVisualTicked(true);
    const QString before = m_bench->statusLine();
    m_bench->evaluate();
    QVERIFY(!m_bench->released());
    QCOMPARE(m_bench->statusLine(), before);
}

void tst_BenchController::clearing()
{
    gaugeBench();
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setReferenceId(QStringLiteral("3"));
    m_bench->setInterval(QStringLiteral("24"));
    enter(0, QStringLiteral("0,01"));
    enter(2, QStringLiteral("41,5"));
    // clearInputs empties the reading, deviation, percentage and result of every row. References
    // and permitted values stay, and the cursor goes back to the first row.
    m_bench->clearInputs();
    for (int i = 0; i < 6; ++i) {
        QVERIFY(m_bench->row(i).measured.isEmpty());
        QVERIFY(m_bench->row(i).deviation.isEmpty());
        QVERIFY(m_bench->row(i).percent.isEmpty());
        QVERIFY(m_bench->row(i).result.isEmpty());
        QCOMPARE(m_bench->row(i).resultColor, i % 2 == 0 ? BenchColors::white() : BenchColors::grey());
    }
    QCOMPARE(references(), six(QStringLiteral("0|0|41,3|41,3|131,4|131,4")));
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,02")));
    QCOMPARE(m_bench->focusRow(), 0);

    // Released is set by hand here so the test can show that clearAll resets it.
    m_bench->setReleased(true);
    // clearAll also empties references, permitted values, identifier, range, tolerance, kind and
    // status, and restores the three-point labels. The reference number and the interval are kept.
    m_bench->clearAll();
    QCOMPARE(references(), QStringList(6));
    QCOMPARE(permitted(), QStringList(6));
    QVERIFY(m_bench->identifier().text.isEmpty());
    QVERIFY(m_bench->range().text.isEmpty());
    QVERIFY(m_bench->tolerance().text.isEmpty());
    QVERIFY(m_bench->kind().text.isEmpty());
    QVERIFY(m_bench->statusLine().isEmpty());
    QVERIFY(!m_bench->released());
    QCOMPARE(labels(), six(QStringLiteral("1.1|1.2|2.1|2.2|3.1|3.2")));
    QCOMPARE(m_bench->referenceId().text, QStringLiteral("3"));
    QCOMPARE(m_bench->interval().text, QStringLiteral("24"));
}

// ---------------------------------------------------------------------------------------------
// Normals taken into the rows

void tst_BenchController::normalsDoubleClick()
{
    const QString changed = QStringLiteral("Sie haben die Normale geändert, klicken Sie auf Toleranz berechnen, wenn Sie die "
                                           "Werte vollständig eingegeben haben.");
    // The three-point copy writes the chosen normal into both rows of its point: index 1 gives 21
    // in rows 2 and 3.
    m_bench->copyNormalThree(1);
    QCOMPARE(references(), six(QStringLiteral("||21|21||")));
    QCOMPARE(m_bench->statusLine(), changed);
    // The six-point copy writes one row, and the caliper copies fill the inside and depth rows
    // with 20 and 41,2.
    m_bench->copyNormalSix(0);
    m_bench->copyCaliperInside();
    m_bench->copyCaliperDepth();
    QCOMPARE(references(), six(QStringLiteral("1||21|21|20|41,2")));
    // Copying only changes the status line to ask for a new computation; the permitted values stay
    // empty.
    QCOMPARE(permitted(), QStringList(6)); // not recomputed
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_BenchController)
#include "tst_BenchController.moc"
