#include "reports/CurrentSelection.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "testmodule/BenchController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModuleFile.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Answer = Prompter::Answer;
using Focus = BenchController::Focus;
using Mode = BenchController::PointMode;
using Template = BenchController::Template;
using Tab = TestModuleController::Tab;

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Template)
Q_DECLARE_METATYPE(Focus)

namespace {

// Six texts written as "a|b|c|d|e|f".
QStringList six(const QString &joined)
{
    return joined.split(QLatin1Char('|'));
}

} // namespace

// The calibration bench on a real register (from the template) and a real module file.
class tst_BenchController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Selecting and loading an instrument.
    void selectingWithoutModule_data();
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
    void emptyBenchReleasesNothing();
    void clearing();

    // Normals.
    void normalsDoubleClick();
    void storedSets();
    void storedSetsOnAReadOnlyRegister();

    // Saving.
    void saveWithoutModule();
    void savesRecordAndRegister();
    void summaryMarksEmptyValues();
    void intervalMustBeWhole();
    void refreshOptionFollowsTheDateFilter();
    void notReleasedStoresNoNextDate();
    void duplicateAsksWithTheCount();
    void plusMinusSign_data();
    void plusMinusSign();
    void unknownIdentifier_data();
    void unknownIdentifier();
    void registerCannotBeWritten();
    void recordCannotBeStored();
    void bulkUpdate();
    void bulkUpdateFollowsTheFilter();
    void bulkUpdateOnAReadOnlyRegister();
    void bulkUpdateWithoutModule();

private:
    ScriptedPrompter &prompter() { return m_reg->prompter; }
    QString makeModule(const QString &name = QStringLiteral("Prüfbericht.kbb"));
    void openModule(const QString &path);
    void buildPruefliste();
    int rowOf(const QString &identifier);
    void select(const QString &identifier, bool visualOk = true);
    void enter(int row, const QString &value) { m_bench->enterMeasured(row, value); }
    // A three-point bench without the register: gauge blocks 0 / 41,3 / 131,4, tolerance 0,02.
    void gaugeBench();
    QStringList references();
    QStringList labels();
    QStringList permitted();
    QStringList resultsOf();
    QSqlRecord lastRecord();
    QVariant registerValue(const QString &identifier, const QString &column);
    void addRecord(const QString &identifier, const QString &date, const QString &result);

    TestEnvironment *m_env = nullptr;
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<CurrentSelection> m_selection;
    std::unique_ptr<TestModule> m_module;
    std::unique_ptr<TestModuleController> m_modules;
    std::unique_ptr<BenchController> m_bench;
};

void tst_BenchController::initTestCase()
{
    static TestEnvironment environment;
    m_env = &environment;
}

void tst_BenchController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    m_selection = std::make_unique<CurrentSelection>(m_reg->data, m_reg->prompter);
    m_module = std::make_unique<TestModule>();
    m_modules = std::make_unique<TestModuleController>(*m_module, m_reg->data, m_reg->prompter);
    m_modules->setPasswordSource([] { return TestRegister::password(); });
    m_bench = std::make_unique<BenchController>(*m_module, m_reg->data, *m_selection, m_reg->prompter);
    m_bench->setOpenModuleAction([this] { return m_modules->openModule(); });
    m_bench->setRecordList(m_modules->records());
}

void tst_BenchController::cleanup()
{
    const bool answersUsed = prompter().allAnswersUsed();
    m_bench.reset();
    m_modules.reset();
    m_module.reset();
    m_selection.reset();
    m_reg.reset();
    QVERIFY(answersUsed);
}

QString tst_BenchController::makeModule(const QString &name)
{
    const QString path = m_reg->dir.filePath(name);
    const QString error = TestModuleFile::create(path, TestRegister::password(), {});
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return path;
}

void tst_BenchController::openModule(const QString &path)
{
    prompter().answerText(path);
    QVERIFY(m_modules->openModule());
    prompter().clear();
}

void tst_BenchController::buildPruefliste()
{
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    QSqlQueryModel *model = m_selection->model();
    while (model->canFetchMore())
        model->fetchMore();
}

int tst_BenchController::rowOf(const QString &identifier)
{
    QSqlQueryModel *model = m_selection->model();
    while (model->canFetchMore())
        model->fetchMore();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->record(r).value(QStringLiteral("Kennung")).toString() == identifier)
            return r;
    return -1;
}

void tst_BenchController::select(const QString &identifier, bool visualOk)
{
    const int row = rowOf(identifier);
    QVERIFY(row >= 0);
    prompter().answer(visualOk ? Answer::Yes : Answer::No);
    m_bench->selectInstrument(row);
}

void tst_BenchController::gaugeBench()
{
    m_bench->setKind(QStringLiteral("Tiefenmaß"));
    m_bench->setRange(QStringLiteral("0-150 mm"));
    m_bench->setTolerance(QStringLiteral("0,02"));
    m_bench->applyTemplate(Template::GaugeBlocks150);
    m_bench->setVisualTicked(true);
    QCOMPARE(references(), six(QStringLiteral("0|0|41,3|41,3|131,4|131,4")));
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,02")));
}

QStringList tst_BenchController::references()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).reference;
    return list;
}

QStringList tst_BenchController::labels()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).label;
    return list;
}

QStringList tst_BenchController::permitted()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).permitted;
    return list;
}

QStringList tst_BenchController::resultsOf()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).result;
    return list;
}

QSqlRecord tst_BenchController::lastRecord()
{
    QSqlQuery q(m_module->db());
    if (!q.exec(QStringLiteral("SELECT * FROM Kalibrierliste ORDER BY IDKB DESC LIMIT 1")) || !q.next())
        return {};
    return q.record();
}

QVariant tst_BenchController::registerValue(const QString &identifier, const QString &column)
{
    QSqlQuery q(m_reg->data.db());
    q.prepare(QStringLiteral("SELECT [%1] FROM Verwaltung WHERE Kennung = ?").arg(column));
    q.addBindValue(identifier);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

void tst_BenchController::addRecord(const QString &identifier, const QString &date, const QString &result)
{
    QSqlQuery q(m_module->db());
    q.prepare(QStringLiteral("INSERT INTO Kalibrierliste (Kennung, Datum, Ergebnis) VALUES (?, ?, ?)"));
    q.addBindValue(identifier);
    q.addBindValue(date);
    q.addBindValue(result);
    QVERIFY(q.exec());
}

// ---------------------------------------------------------------------------------------------
// Selecting and loading

void tst_BenchController::selectingWithoutModule_data()
{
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
    QSignalSpy tabs(m_bench.get(), &BenchController::showTab);
    prompter().answerText(std::nullopt); // the open dialog, cancelled
    prompter().answer(answer);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QStringList expected{QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)"),
                         QStringLiteral("Sie haben kein Prüfmodul geladen.\n\n\nMöchten Sie ein neues Prüfmodul erstellen.")};
    if (setupShown)
        expected << QStringLiteral("Wählen Sie zunächst die Auftraggeberadresse.\n\nDanach klicken Sie auf  >Prüfmodul anlegen<");
    QCOMPARE(prompter().messages(), expected);
    QCOMPARE(tabs.count(), setupShown ? 1 : 0);
    if (setupShown)
        QCOMPARE(tabs.first().first().value<Tab>(), Tab::ModuleSetup);
    QVERIFY(m_bench->identifier().text.isEmpty());
}

void tst_BenchController::selectingOpensTheModuleFirst()
{
    const QString path = makeModule();
    buildPruefliste();
    prompter().answerText(path);
    prompter().answer(Answer::Yes);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QVERIFY(m_module->isOpen());
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->recordCount(), 0);
}

void tst_BenchController::notAPrueflisteOffersAWeekEarlier()
{
    openModule(makeModule());
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    m_selection->settings().date = QDate(2012, 11, 20);
    prompter().answer(Answer::Yes);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    const QStringList messages = prompter().messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.first().startsWith(QStringLiteral("Sie haben keine aktuelle Prüfliste erstell \nWählen Sie unten links")));
    QVERIFY(messages.first().endsWith(QStringLiteral("(- 1 Woche) auf\n13.11.2012\neinstell und die Messmittel anzeige.")));
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Confirmation);
    QCOMPARE(messages.last(), QStringLiteral("Wählen Sie jetzt ein Messmitteltyp (Grün) z. B. MS \n und klicken Sie auf eine "
                                             "Messmittelkennung"));
    QCOMPARE(m_selection->kind(), CurrentSelection::Kind::Pruefliste);
    QVERIFY(m_selection->settings().dateFilter);
    QCOMPARE(m_selection->settings().date, QDate(2012, 11, 13));
    QCOMPARE(m_bench->quickSelectionColor(), BenchColors::green());
    // The refresh option follows the date filter.
    QVERIFY(m_bench->options().refreshSelection);
    QVERIFY(m_bench->options().refreshSelectionVisible);
    QCOMPARE(m_bench->dateLabel(), QStringLiteral("Dat. <=  13.11.2012"));
    QVERIFY(m_bench->identifier().text.isEmpty());

    // No goes on with the row as it is.
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    prompter().clear();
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
    select(QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->kind().text, QStringLiteral("Tiefenmaß"));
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
    QCOMPARE(references(), six(QStringLiteral("0|0|41,3|41,3|131,4|131,4")));
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,05")));
    QVERIFY(m_bench->visualTicked());
    QCOMPARE(m_bench->visualCheck().text, QStringLiteral("Sichtprüfung bestanden. "));
    QVERIFY(m_bench->statusLine().startsWith(QStringLiteral(" Sicht und Funktionsprüfung in Ordnung \n")));
    QVERIFY(!m_bench->released());
    QCOMPARE(m_bench->inspector().color, BenchColors::red()); // no inspector chosen yet
    QCOMPARE(m_bench->referenceId().color, BenchColors::red()); // no standard for "TM;"
    QCOMPARE(m_bench->focus(), Focus::Measured);
    QCOMPARE(m_bench->focusRow(), 0);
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
    m_bench->setInspector(QStringLiteral("Meier"));
    select(QStringLiteral("MS 0001"), false);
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
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                                  "VALUES ('1', 'Prüfstift', '5 mm', 'DM;')")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                                  "VALUES ('2', 'Endmaßsatz', '41,3 + 131,4 mm', 'tm;ms;')")));
    buildPruefliste();
    select(QStringLiteral("MS 0001"));
    QCOMPARE(m_bench->referenceId().text, QStringLiteral("2"));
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
    addRecord(QStringLiteral("tm 0001"), QStringLiteral("2012-11-13 00:00:00"), QStringLiteral("Freigegeben"));
    buildPruefliste();
    prompter().answer(Answer::No);
    m_bench->selectInstrument(rowOf(QStringLiteral("TM 0001")));
    QCOMPARE(prompter().lastMessage(), QStringLiteral("Die Kennung TM 0001 wurde schon überprüft.\n\nMöchten Sie ein weiteren "
                                                      "Kalibrierbericht für TM 0001 eintragen."));
    QVERIFY(m_bench->range().text.isEmpty());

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
    QTest::newRow("three values, automatic") << "TM 0001" << Mode::Automatic << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                             << "0|0|41,3|41,3|131,4|131,4" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("caliper with four values") << "MS 0001" << Mode::Automatic << false << false << "1|2|3||Innen|Tief"
                                              << "0|41,3|131,4||25|0" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("caliper option") << "MS 0001" << Mode::Automatic << true << false << "1|2|3||Innen|Tief"
                                    << "0|41,3|131,4||20|41,2" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("caliper, three chosen") << "MS 0001" << Mode::Three << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                           << "0|0|41,3|41,3|131,4|131,4" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("six chosen, no caliper") << "TM 0001" << Mode::Six << false << false << "1|2|3|4|5|6"
                                            << "0|41,3|131,4|||" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("alternative normals, three") << "TM 0001" << Mode::Automatic << false << true << "1.1|1.2|2.1|2.2|3.1|3.2"
                                                << "11|11|21|21|31|31" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("alternative normals, six") << "TM 0001" << Mode::Six << false << true << "1|2|3|4|5|6"
                                              << "1|2|3|4|5|6" << "0,05|0,05|0,05|0,05|0,05|0,05";
    QTest::newRow("percent of the end value") << "DM 0001" << Mode::Automatic << false << false << "1.1|1.2|2.1|2.2|3.1|3.2"
                                              << "1,2|1,2|3,6|3,6|6|6" << "0,096|0,096|0,096|0,096|0,096|0,096";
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
    m_bench->setPointMode(mode);
    m_bench->setCaliperApply(caliperApply);
    m_bench->setNormalsApply(normalsApply);
    select(identifier);
    QCOMPARE(this->labels(), six(labels));
    QCOMPARE(this->references(), six(references));
    QCOMPARE(this->permitted(), six(permitted));
    QCOMPARE(m_bench->options().points, mode); // the choice stays as it was
    QCOMPARE(m_bench->focusRow(), 0);
}

void tst_BenchController::kindListFromTheRegister()
{
    QCOMPARE(m_bench->kindEntries().first(), QStringLiteral("Tiefenmaß"));
    QCOMPARE(m_bench->kindEntries().size(), 11);
    m_bench->enterKindField();
    const QStringList kinds = m_bench->kindEntries();
    QCOMPARE(kinds.mid(0, 3), (QStringList{QString(), QStringLiteral("Kein Werkzeug"), QStringLiteral("Tiefenmaß")}));
    QCOMPARE(kinds.last(), QStringLiteral("Dynamometer"));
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
    QTest::addColumn<ToleranceRule::PercentMode>("mode");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("permitted");
    using P = ToleranceRule::PercentMode;
    const QString points = QStringLiteral("30|30|90|90|150|150");
    QTest::newRow("5 % v.E. of 0-150 mm") << "0-150 mm" << points << "5 %  v.E." << P::Off << "5 %  v.E."
                                          << "7,5|7,5|7,5|7,5|7,5|7,5";
    QTest::newRow("0,5 % of each reference") << "0-150 mm" << points << "0,5 %" << P::Off << "0,5 %"
                                             << "0,15|0,15|0,45|0,45|0,75|0,75";
    QTest::newRow("10 µm") << "0-150 mm" << points << "10 µm" << P::Off << "10 µm" << "0,01|0,01|0,01|0,01|0,01|0,01";
    QTest::newRow("± 0,02 keeps its sign") << "0-150 mm" << points << "± 0,02" << P::Off << "± 0,02"
                                           << " 0,02| 0,02| 0,02| 0,02| 0,02| 0,02";
    QTest::newRow("rewritten of the end value") << "0-150 mm" << points << "5 %" << P::OfEndValue << "5 %  v.E."
                                                << "7,5|7,5|7,5|7,5|7,5|7,5";
    QTest::newRow("rewritten of the measured value") << "0-150 mm" << points << "1 %  v.E." << P::OfMeasuredValue
                                                     << "1 %    v.M." << "0,3|0,3|0,9|0,9|1,5|1,5";
    QTest::newRow("a dot is no tolerance") << "0-150 mm" << points << "." << P::Off << "0" << "0|0|0|0|0|0";
}

void tst_BenchController::tolerances()
{
    QFETCH(QString, range);
    QFETCH(QString, references);
    QFETCH(QString, tolerance);
    QFETCH(ToleranceRule::PercentMode, mode);
    QFETCH(QString, shown);
    QFETCH(QString, permitted);
    m_bench->setRange(range);
    const QStringList values = six(references);
    for (int i = 0; i < 6; ++i)
        m_bench->setReference(i, values.at(i));
    m_bench->setTolerance(tolerance);
    m_bench->setPercentMode(mode); // a percent choice computes at once
    m_bench->leaveTolerance();
    QCOMPARE(m_bench->tolerance().text, shown);
    QCOMPARE(this->permitted(), six(permitted));
    QVERIFY(prompter().messages().isEmpty());
}

void tst_BenchController::toleranceMessages_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("message");
    QTest::newRow("no range") << "" << "0,02" << "Messbereich fehlt.";
    QTest::newRow("no tolerance") << "0-150 mm" << "" << "Messtoleranz fehlt.";
    QTest::newRow("micrometres without number") << "0-150 mm" << "µm"
                                                << "Hier fehlt eine Zahl.\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.";
    QTest::newRow("end value of a range without number") << "Lehre" << "5 %  v.E."
                                                         << "Hier fehlt eine Zahl.\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.";
}

void tst_BenchController::toleranceMessages()
{
    QFETCH(QString, range);
    QFETCH(QString, tolerance);
    QFETCH(QString, message);
    for (int i = 0; i < 6; ++i)
        m_bench->setPermitted(i, QStringLiteral("9"));
    m_bench->setReference(0, QStringLiteral("30"));
    m_bench->setRange(range);
    m_bench->setTolerance(tolerance);
    m_bench->computeTolerances();
    QCOMPARE(prompter().messages(), QStringList{message});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    QCOMPARE(m_bench->range().color, BenchColors::yellow());
    QCOMPARE(m_bench->tolerance().color, BenchColors::yellow());
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("9"))); // unchanged
}

void tst_BenchController::referenceBeyondTheRange()
{
    m_bench->setRange(QStringLiteral("0-25 mm"));
    m_bench->setTolerance(QStringLiteral("0,01"));
    const QStringList values = six(QStringLiteral("5|5|15|15|30|30"));
    for (int i = 0; i < 6; ++i)
        m_bench->setReference(i, values.at(i));
    m_bench->computeTolerances();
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
    QTest::newRow("20 60 100 %, 0-150 mm") << Template::Percent << "0-150 mm" << "0,02"
                                           << "30,00 |30,00 |90,00 |90,00 |150,00 |150,00 " << three << "0-150 mm" << "0,02"
                                           << false << "";
    QTest::newRow("20 60 100 %, 0-25 mm") << Template::Percent << "0-25 mm" << "0,02"
                                          << "5,00 |5,00 |15,00 |15,00 |25,00 |25,00 " << three << "0-25 mm" << "0,02" << false
                                          << "";
    QTest::newRow("INT, 0-150 mm") << Template::PercentWhole << "0-150 mm" << "0,02" << "30 |30 |90 |90 |150 |150 " << three
                                   << "0-150 mm" << "0,02" << false << "";
    QTest::newRow("INT, 0-25 mm") << Template::PercentWhole << "0-25 mm" << "0,02" << "5 |5 |15 |15 |25 |25 " << three
                                  << "0-25 mm" << "0,02" << false << "";
    QTest::newRow("INT, 0-5 mm keeps two decimals") << Template::PercentWhole << "0-5 mm" << "0,02"
                                                    << "1,00 |1,00 |3,00 |3,00 |5,00 |5,00 " << three << "0-5 mm" << "0,02"
                                                    << false << "";
    // Halves round up, so a range end of 12,5 becomes a reference of 13, beyond the range.
    QTest::newRow("INT, halves away from zero") << Template::PercentWhole << "0-12,5 mm" << "0,02" << "3 |3 |8 |8 |13 |13 "
                                                << three << "0-12,5 mm" << "0,02" << false << beyond;
    QTest::newRow("short range") << Template::Percent << "25" << "0,02" << none << three << "25" << "0,02" << true << "";
    QTest::newRow("range end below 0,01") << Template::Percent << "0-0,001" << "0,02" << none << three << "0-0,001" << "0,02"
                                          << false << "";
    QTest::newRow("gauge blocks, 0-300 mm") << Template::GaugeBlocks150 << "0-300 mm" << "" << "0|0|41,3|41,3|131,4|131,4"
                                            << three << "0 - 150 mm  0,5" << "0,05 mm v.M." << false << "";
    QTest::newRow("gauge blocks, range kept") << Template::GaugeBlocks150 << "0-150 mm" << "0,02"
                                              << "0|0|41,3|41,3|131,4|131,4" << three << "0-150 mm" << "0,02" << false << "";
    QTest::newRow("gauge blocks 300, 0-150 mm") << Template::GaugeBlocks300 << "0-150 mm" << "0,02"
                                                << "0|0|131,4|131,4|281,2|281,2" << three << "0 - 300 mm  0,5" << "0,02"
                                                << false << "";
    QTest::newRow("gauge blocks, short range") << Template::GaugeBlocks150 << "" << "0,02" << "0|0|41,3|41,3|131,4|131,4"
                                               << three << "0 - 150 mm  0,5" << "0,02" << false << "";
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
    m_bench->measuredKey(0, false);
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte laden Sie das Messmittel.")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Information);
}

void tst_BenchController::anyKeyClearsTheResult()
{
    gaugeBench();
    enter(2, QStringLiteral("41,33"));
    QCOMPARE(m_bench->row(2).result, QStringLiteral("Abweichung"));
    QCOMPARE(m_bench->row(2).resultColor, BenchColors::red());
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
    QTest::newRow("lone separator") << 2 << "," << "0,02" << "\",\" ist keine gültige Zahl.";
    QTest::newRow("letters") << 0 << "4l,3" << "0,02" << "\"4l,3\" ist keine gültige Zahl.";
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
    QCOMPARE(prompter().messages(), QStringList{message + QStringLiteral("\n\nZahlen werden mit Komma geschrieben, z. B. 41,3.")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    QVERIFY(m_bench->row(row).result.isEmpty());
    QVERIFY(m_bench->row(row).deviation.isEmpty());
    QCOMPARE(m_bench->row(row).measured, measured); // the entry stays
}

void tst_BenchController::emptyMeasuredTakesTheReference()
{
    gaugeBench();
    enter(2, QString());
    QCOMPARE(m_bench->row(2).measured, QStringLiteral("41,3"));
    QCOMPARE(m_bench->row(2).deviation, QStringLiteral("0"));
    QCOMPARE(m_bench->row(2).result, QStringLiteral("in Ordnung"));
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
    m_bench->setTolerance(QStringLiteral("1 %  v.M."));
    m_bench->setReference(0, QStringLiteral("50"));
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
    const QString first = QStringLiteral("Laden Sie unten Links im gelben Feld die Messwerkzeuge und wählen Sie ein Messwerkzeug");
    const QString fail = QStringLiteral("Bitte Tiefenmaß stilllegen und Prüfergebnis abspeichern  \nBitte überprüfen Sie das "
                                        "Prüfergebnis vor dem Abspeichern ");
    QTest::newRow("point 1 rescued by its re-measurement") << true << true << "0:0,05;1:0,01;2:41,3;4:131,4" << "1|2|4|S"
                                                           << "Abweichung|in Ordnung|in Ordnung||in Ordnung|"
                                                           << "3 Prüfpunkte i.O " << true;
    QTest::newRow("no Nachprüfung, no re-measurement") << false << true << "0:0,05;2:41,3;4:131,4" << "2|4|V"
                                                       << "Abweichung||in Ordnung||in Ordnung|" << fail << false;
    QTest::newRow("all green") << false << true << "0:0;2:41,3;4:131,4" << "2|4|S" << "in Ordnung||in Ordnung||in Ordnung|"
                               << "3 Prüfpunkte i.O " << true;
    QTest::newRow("all green, visual check not passed") << true << false << "0:0;2:41,3;4:131,4" << "2|4|V"
                                                        << "in Ordnung||in Ordnung||in Ordnung|" << "3 Prüfpunkte i.O " << false;
    QTest::newRow("re-measurement fails too") << true << true << "0:0,05;1:0,05;2:41,3;4:131,4" << "1|2|4|V"
                                              << "Abweichung|Abweichung|in Ordnung||in Ordnung|" << fail << false;
    // 1.1 and 1.2 green, 2.1 green, 3.1 red: the third point failed, nothing is released.
    QTest::newRow("extra green does not release, Nachprüfung") << true << true << "0:0;1:0;2:41,3;4:131,5" << "2|2|4|5"
                                                               << "in Ordnung|in Ordnung|in Ordnung||Abweichung|" << first
                                                               << false;
    QTest::newRow("extra green does not release") << false << true << "0:0;1:0;2:41,3;4:131,5" << "2|2|4|V"
                                                  << "in Ordnung|in Ordnung|in Ordnung||Abweichung|" << first << false;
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
    m_bench->applyTemplate(Template::CaliperSet);
    m_bench->setVisualTicked(true);
    QVERIFY(m_bench->sixPointLayout());
    const QString before = m_bench->statusLine();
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
    m_bench->evaluate(); // "Auswerten" before the last row: nothing yet
    QCOMPARE(m_bench->statusLine(), before);
    QVERIFY(!m_bench->released());
    enter(5, QStringLiteral("41,2"));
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

void tst_BenchController::emptyBenchReleasesNothing()
{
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

    m_bench->setReleased(true);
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
// Normals

void tst_BenchController::normalsDoubleClick()
{
    const QString changed = QStringLiteral("Sie haben die Normale geändert, klicken Sie auf Toleranz berechnen, wenn Sie die "
                                           "Werte vollständig eingegeben haben.");
    m_bench->copyNormalThree(1);
    QCOMPARE(references(), six(QStringLiteral("||21|21||")));
    QCOMPARE(m_bench->statusLine(), changed);
    m_bench->copyNormalSix(0);
    m_bench->copyCaliperInside();
    m_bench->copyCaliperDepth();
    QCOMPARE(references(), six(QStringLiteral("1||21|21|20|41,2")));
    QCOMPARE(permitted(), QStringList(6)); // not recomputed
}

void tst_BenchController::storedSets()
{
    m_bench->nextNormals(); // opened at the first set, then one forward
    QCOMPARE(m_bench->normals().setNumber, QStringLiteral("2"));
    QCOMPARE(m_bench->normals().three, (std::array<QString, 3>{"40", "120", "200"}));
    QCOMPARE(m_bench->normals().six, (std::array<QString, 6>{"20", "40", "80", "120", "160", "200"}));
    QCOMPARE(m_bench->normals().inside, QStringLiteral("0"));
    m_bench->nextNormals(); // the last set: nothing changes
    QCOMPARE(m_bench->normals().setNumber, QStringLiteral("2"));
    m_bench->previousNormals();
    m_bench->previousNormals(); // stays on the first
    QCOMPARE(m_bench->normals().setNumber, QStringLiteral("1"));
    QCOMPARE(m_bench->normals().three, (std::array<QString, 3>{"0", "41,3", "131,4"}));
    QCOMPARE(m_bench->normals().six, (std::array<QString, 6>{"0", "41,3", "131,4", "243,5", "243,5", "481,1"}));
    QCOMPARE(m_bench->normals().inside, QStringLiteral("20"));
    QCOMPARE(m_bench->normals().depth, QStringLiteral("41,3"));

    m_bench->setNormalThree(0, QStringLiteral("5"));
    m_bench->setNormalSix(0, QStringLiteral("12345678901"));
    m_bench->storeNewNormals();
    QCOMPARE(m_bench->normals().setNumber, QStringLiteral("3"));
    QCOMPARE(prompter().lastMessage(), QStringLiteral("Messnormale gespeichert.\n\nDie braune Zahl unten können Sie sich als "
                                                      "Kennung merken."));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [1u1] FROM Einstellung WHERE Daten_ID = 3")).toString(), QStringLiteral("5"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [1p6] FROM Einstellung WHERE Daten_ID = 3")).toString(),
             QStringLiteral("1234567890"));

    m_bench->setNormalThree(0, QStringLiteral("6"));
    m_bench->changeNormals(); // the new set is the current one
    QCOMPARE(prompter().lastMessage(), QStringLiteral("Messnormale geändert.\n\nDie braune Zahl unten können Sie sich als "
                                                      "Kennung merken."));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [1u1] FROM Einstellung WHERE Daten_ID = 3")).toString(), QStringLiteral("6"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Einstellung")).toInt(), 3);
    m_bench->previousNormals();
    QCOMPARE(m_bench->normals().setNumber, QStringLiteral("2"));
}

void tst_BenchController::storedSetsOnAReadOnlyRegister()
{
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_reg->data.readOnly());
    m_bench->storeNewNormals();
    m_bench->changeNormals();
    QVERIFY(prompter().messages().isEmpty());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Einstellung")).toInt(), 2);
    m_bench->nextNormals();
    QCOMPARE(m_bench->normals().setNumber, QStringLiteral("2"));
}

// ---------------------------------------------------------------------------------------------
// Saving

void tst_BenchController::saveWithoutModule()
{
    QSignalSpy tabs(m_bench.get(), &BenchController::showTab);
    m_bench->save();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Warning);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().value<Tab>(), Tab::ModuleManagement);
}

void tst_BenchController::savesRecordAndRegister()
{
    openModule(makeModule());
    QSqlQuery q(m_module->db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste (Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                                  "VALUES ('Endmaßsatz', '41,3 + 131,4 mm', 'TM;MS;')")));
    m_selection->settings().dateFilter = true;
    m_selection->settings().date = QDate(2012, 11, 20);
    m_selection->settingsChanged();
    buildPruefliste();
    QVERIFY(rowOf(QStringLiteral("TM 0001")) >= 0);
    QSignalSpy stored(m_bench.get(), &BenchController::recordStored);
    QSignalSpy updated(m_bench.get(), &BenchController::registerUpdated);

    m_bench->setInspector(QStringLiteral("Meier"));
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"));
    m_bench->setInterval(QStringLiteral("1"));
    enter(0, QStringLiteral("0,01"));
    enter(2, QStringLiteral("41,3"));
    enter(4, QStringLiteral("131,45"));
    QVERIFY(m_bench->released());
    QCOMPARE(m_bench->focus(), Focus::Save);
    prompter().clear();

    m_bench->save();
    const BenchController::Summary &s = m_bench->summary();
    QVERIFY(s.visible);
    QCOMPARE(s.database.text, QStringLiteral("Datenbankmodul:   Prüfbericht.kbb"));
    QCOMPARE(s.testDate.text, QStringLiteral("Prüfdatum            31.01.2013"));
    QCOMPARE(s.nextTestDate, QDate(2013, 3, 1));
    QCOMPARE(s.inspector.text, QStringLiteral("Geprüft von    Meier"));
    QCOMPARE(s.referenceId.text, QStringLiteral("Referenz ID    1"));
    QCOMPARE(s.identifier.text, QStringLiteral("Kennung        TM 0001"));
    QCOMPARE(s.kind.text, QStringLiteral("Messmittelname       - Tiefenmaß"));
    QCOMPARE(s.visualCheck.text, QStringLiteral("Visuelle Prüfung    - Sichtprüfung in Ordnung "));
    QCOMPARE(s.finding.text, QStringLiteral("Kalibrier Prüfung     - Messprüfung in Ordnung."));
    QCOMPARE(s.state.text, QStringLiteral("Prüfstatus:  Freigegeben"));
    QCOMPARE(s.interval.text, QStringLiteral("Prüfintervall 1"));
    for (const auto *line : {&s.database, &s.testDate, &s.nextTest, &s.inspector, &s.referenceId, &s.identifier, &s.kind,
                             &s.visualCheck, &s.finding, &s.state, &s.interval})
        QVERIFY2(!line->red, qPrintable(line->text));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE [Letzte-Prüfung] = '31.01.2013'")).toInt(), 0);

    m_bench->confirmSummary();
    QVERIFY(!m_bench->summary().visible);

    // The record, column by column.
    const QSqlRecord r = lastRecord();
    auto value = [&r](const char *name) { return r.value(QString::fromUtf8(name)); };
    QCOMPARE(value("Kennung").toString(), QStringLiteral("TM 0001"));
    QCOMPARE(value("Messmittel").toString(), QStringLiteral("Tiefenmaß"));
    QCOMPARE(value("Messbereich").toString(), QStringLiteral("0 - 200 mm  0,05"));
    QCOMPARE(value("PrüfKlasse").toString(), QStringLiteral("± 0,05"));
    QCOMPARE(value("RefID").toString(), QStringLiteral("1"));
    QCOMPARE(value("1 Messwert").toString(), QStringLiteral("0,01"));
    QCOMPARE(value("1B Messwert").toString(), QString());
    QVERIFY(!value("1B Messwert").isNull()); // written, empty
    QCOMPARE(value("3 Messwert").toString(), QStringLiteral("131,45"));
    QCOMPARE(value("2 Prüfschritt").toString(), QStringLiteral("41,3"));
    QVERIFY(value("2B Prüfschritt").isNull()); // no reading, no reference
    QCOMPARE(value("3 Abweichung").toString(), QStringLiteral("0,05"));
    QVERIFY(value("3B Abweichung").isNull());
    QCOMPARE(value("1 Messergebnis").toString(), QStringLiteral("0,01"));
    QCOMPARE(value("3 Messergebnis").toString(), QStringLiteral("0,05"));
    QCOMPARE(value("1 PMessergebnis").toString(), QStringLiteral("0 %  v.M."));
    QCOMPARE(value("3 PMessergebnis").toString(), QStringLiteral("0,04 %  v.M."));
    QCOMPARE(value("Colorfeld1").toString(), QStringLiteral("in Ordnung"));
    QCOMPARE(value("Colorfeld1A").toString(), QString());
    QCOMPARE(value("Colorfeld3").toString(), QStringLiteral("in Ordnung"));
    QStringList steps;
    for (int i = 1; i <= 6; ++i)
        steps << r.value(QStringLiteral("Prüfschritt%1").arg(i)).toString();
    QCOMPARE(steps, six(QStringLiteral("1.1|1.2|2.1|2.2|3.1|3.2")));
    QCOMPARE(value("Messbefund").toString(), QStringLiteral("Sichtprüfung in Ordnung   - Messprüfung in Ordnung."));
    QCOMPARE(value("Ergebnis").toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(value("Datum").toString(), QStringLiteral("2013-01-31 00:00:00"));
    QCOMPARE(value("Prüfer").toString(), QStringLiteral("Meier"));
    QCOMPARE(value("Anrede").toString(), QStringLiteral("-"));
    QCOMPARE(value("Strasse").toString(), QStringLiteral("-"));
    QCOMPARE(value("R1").toString(), QStringLiteral("01.03.2013"));
    QVERIFY(value("R2").isNull());
    QCOMPARE(value("Anwendername").toString(), QStringLiteral("Klaus Berger"));

    // The register, and what the bench says.
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("31.01.2013"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 1);
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Daten gespeichert und die Messmittel - Datenbank mit Kalibrierdatum und "
                                                   "Zustand aktualisiert"));
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Daten gespeichert und die Messmittel-Datenbank aktualisiert\n"
                                                               "--- Alte Prüfmarke entfernen \n--- Falls Messmittel i. O. neue "
                                                               "Prüfmarke anbringen.  ")});
    QCOMPARE(prompter().beeps(), 1);
    QCOMPARE(m_bench->lastCalibrated(), QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->recordCount(), 1);
    QCOMPARE(m_bench->instrumentAddress().name, QStringLiteral("0"));
    QCOMPARE(stored.count(), 1);
    QCOMPARE(updated.count(), 1);
    // Cleared after saving, and the selection rebuilt without the instrument just calibrated.
    QVERIFY(m_bench->identifier().text.isEmpty());
    QCOMPARE(references(), QStringList(6));
    QCOMPARE(rowOf(QStringLiteral("TM 0001")), -1);
    QVERIFY(rowOf(QStringLiteral("MS 0001")) >= 0);
}

void tst_BenchController::summaryMarksEmptyValues()
{
    openModule(makeModule());
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setKind(QStringLiteral("Tiefenmaß"));
    m_bench->setInterval(QString());
    m_bench->setReleased(true);
    m_bench->save();
    const BenchController::Summary &s = m_bench->summary();
    QVERIFY(s.visible);
    QVERIFY(s.nextTest.red);
    QVERIFY(!s.nextTestDate.isValid());
    QVERIFY(s.interval.red);
    QVERIFY(s.inspector.red);
    QVERIFY(s.referenceId.red);
    QVERIFY(s.visualCheck.red);
    QVERIFY(s.finding.red);
    QVERIFY(!s.identifier.red);
    QVERIFY(!s.kind.red);
    QVERIFY(!s.state.red);
    m_bench->cancelSummary();
    QVERIFY(!m_bench->summary().visible);
    QCOMPARE(m_module->recordCount(), 0);
    QVERIFY(prompter().messages().isEmpty());
}

void tst_BenchController::intervalMustBeWhole()
{
    openModule(makeModule());
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setInterval(QStringLiteral("1,5"));
    m_bench->setReleased(true);
    m_bench->save();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("\"1,5\" ist keine gültige Zahl.\n\nZahlen werden mit Komma "
                                                               "geschrieben, z. B. 41,3.")});
    QVERIFY(!m_bench->summary().visible);
    m_bench->setSummaryBeforeSave(false);
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 0);
    // Not released, the interval is not needed.
    m_bench->setReleased(false);
    m_bench->setReminder(false);
    m_bench->setRefreshSelection(false);
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 1);
}

void tst_BenchController::refreshOptionFollowsTheDateFilter()
{
    QVERIFY(m_bench->options().refreshSelection); // on by default
    QVERIFY(!m_bench->options().refreshSelectionVisible);
    m_selection->settings().dateFilter = true;
    m_selection->settingsChanged();
    QVERIFY(m_bench->options().refreshSelection);
    QVERIFY(m_bench->options().refreshSelectionVisible);
    m_bench->setRefreshSelection(false);
    m_selection->settings().dateFilter = false;
    m_selection->settingsChanged();
    QVERIFY(!m_bench->options().refreshSelection);
    QVERIFY(!m_bench->options().refreshSelectionVisible);
    QVERIFY(m_bench->dateLabel().isEmpty());
}

void tst_BenchController::notReleasedStoresNoNextDate()
{
    openModule(makeModule());
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"), false);
    QVERIFY(!m_bench->released());
    enter(0, QStringLiteral("0"));
    prompter().clear();
    m_bench->save();
    const QSqlRecord r = lastRecord();
    QCOMPARE(r.value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Nicht freigegeben"));
    QVERIFY(r.value(QStringLiteral("R1")).toString().isEmpty());
    QCOMPARE(r.value(QStringLiteral("Messbefund")).toString(),
             QStringLiteral("Sichtprüfung nicht bestanden.   - > Keine Kalibrierung durchgeführt"));
    QCOMPARE(r.value(QStringLiteral("1 Prüfschritt")).toString(), QStringLiteral("0"));
    QVERIFY(r.value(QStringLiteral("2 Prüfschritt")).isNull());
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 2);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("31.01.2013"));
    QCOMPARE(prompter().beeps(), 1);
}

void tst_BenchController::duplicateAsksWithTheCount()
{
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2012-11-13 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("tm 0001"), QStringLiteral("2012-11-14 00:00:00"), QStringLiteral("Freigegeben"));
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setReminder(false);
    prompter().answer(Answer::Yes); // tested before
    select(QStringLiteral("TM 0001"));
    prompter().clear();

    prompter().answer(Answer::No);
    m_bench->save();
    QCOMPARE(prompter().messages(),
             QStringList{QStringLiteral("Die Kennung TM 0001 wurde schon 2 mal im Prüfmodul gespeichert.\n\nMöchten Sie ein "
                                        "weiteren Kalibrierbericht für TM 0001 eintragen.\n\n Sie haben die Möglichkeit die "
                                        "Datensätze nachträglich\n in der Prüfmodul - Verwaltung zu ändern oder zu löschen. ")});
    QCOMPARE(m_module->recordCount(), 2);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));

    prompter().answer(Answer::Yes);
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 3);
    QCOMPARE(m_bench->recordCount(), 3);
}

void tst_BenchController::plusMinusSign_data()
{
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("stored");
    QTest::newRow("has one") << "± 0,02" << true << "± 0,02";
    QTest::newRow("has one without blank") << "±0,02" << true << "±0,02";
    QTest::newRow("gets one") << "0,02" << true << "± 0,02";
    QTest::newRow("option off") << "0,02" << false << "0,02";
    QTest::newRow("cut to 12") << "0,5 %  v.E." << true << "± 0,5 %  v.E";
}

void tst_BenchController::plusMinusSign()
{
    QFETCH(QString, tolerance);
    QFETCH(bool, sign);
    QFETCH(QString, stored);
    openModule(makeModule());
    m_bench->setSummaryBeforeSave(false);
    m_bench->setReminder(false);
    m_bench->setRefreshSelection(false);
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setTolerance(tolerance);
    m_bench->setToleranceSign(sign);
    m_bench->save();
    QCOMPARE(lastRecord().value(QStringLiteral("PrüfKlasse")).toString(), stored);
}

void tst_BenchController::unknownIdentifier_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("twice");
    QTest::newRow("not in the register") << "XX 9999" << false;
    QTest::newRow("twice in the register") << "TM 0001" << true;
}

void tst_BenchController::unknownIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(bool, twice);
    if (twice)
        QVERIFY(m_reg->exec(QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Status) VALUES (99, 'tm 0001', 3)")));
    openModule(makeModule());
    m_bench->setSummaryBeforeSave(false);
    m_bench->setClearAfterSave(false);
    m_bench->setIdentifier(identifier);
    m_bench->setReleased(true);
    m_bench->setTestDate(QDate(2013, 1, 31));
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 1);
    QCOMPARE(lastRecord().value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Daten gespeichert :  Unbekannten Kennung ") + identifier
                                        + QStringLiteral(" Datum und Status nicht Aktualisiert"));
    QVERIFY(!m_bench->released());
    QCOMPARE(m_bench->identifier().text, identifier); // not cleared with the option off
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE [Letzte-Prüfung] = '31.01.2013'")).toInt(), 0);
    QVERIFY(prompter().records().isEmpty()); // no box, no beep
}

void tst_BenchController::registerCannotBeWritten()
{
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_reg->data.readOnly());
    openModule(makeModule());
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"));
    m_bench->setReleased(true);
    prompter().clear();
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 1);
    const QString failure = QStringLiteral("Daten gespeichert: Datenbank nicht Aktualisiert");
    QCOMPARE(m_bench->statusLine(), failure);
    QCOMPARE(prompter().messages(), QStringList{failure});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    QCOMPARE(prompter().beeps(), 2);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 1);
    QVERIFY(m_bench->identifier().text.isEmpty());
}

void tst_BenchController::recordCannotBeStored()
{
    openModule(makeModule());
    QSqlQuery q(m_module->db());
    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Kalibrierliste BEGIN SELECT RAISE(ABORT, 'voll'); END")));
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"));
    m_bench->setReleased(true);
    prompter().clear();
    m_bench->save();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Fehler beim Abspeichern.\n")});
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Datensatz Fehler "));
    QVERIFY(!m_bench->released());
    QVERIFY(m_bench->visualCheck().text.isEmpty());
    QCOMPARE(prompter().beeps(), 0);
    QCOMPARE(m_module->recordCount(), 0);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
}

void tst_BenchController::bulkUpdate()
{
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-01-31 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("XX 1"), QStringLiteral("2013-02-01 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("DM 0001"), QStringLiteral("kaputt"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("MS 0001"), QStringLiteral("2013-02-02 00:00:00"), QStringLiteral("Nicht freigegeben"));
    addRecord(QStringLiteral("ms 0002"), QStringLiteral("2013-02-03 00:00:00"), QStringLiteral("Freigegeben "));
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-02-04 00:00:00"), QStringLiteral("Nicht freigegeben"));
    QVERIFY(m_modules->records()->refresh());
    QSignalSpy updated(m_bench.get(), &BenchController::registerUpdated);
    QCOMPARE(m_bench->updateLog(), QStringList{QStringLiteral("Übergabeprotokoll:")});
    m_bench->updateRegisterFromModule();
    QCOMPARE(m_bench->updateLog(), (QStringList{QStringLiteral("6  Prüfmodul - Datensätze"), QString(),
                                                QStringLiteral("TM 0001  Am 31.01.2013  Freigegeben   #1"),
                                                QStringLiteral("XX 1 in der Datenbank nicht gefunden      #2"),
                                                QStringLiteral("Lesefehler  DM 0001"),
                                                QStringLiteral("MS 0001  Am 02.02.2013  Nicht freigegeben   #4"),
                                                QStringLiteral("ms 0002  Am 03.02.2013  Freigegeben    #5"),
                                                QStringLiteral("TM 0001  Am 04.02.2013  Nicht freigegeben   #6"), QString(),
                                                QStringLiteral("HABE FERTIG")}));
    // The last record of an instrument decides.
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("04.02.2013"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 2);
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Status")).toInt(), 2);
    QCOMPARE(registerValue(QStringLiteral("MS 0002"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("03.02.2013"));
    QCOMPARE(registerValue(QStringLiteral("MS 0002"), QStringLiteral("Status")).toInt(), 2); // not exactly "Freigegeben"
    QCOMPARE(registerValue(QStringLiteral("DM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("10.11.2012"));
    QCOMPARE(updated.count(), 1);
    QVERIFY(prompter().records().isEmpty());
}

void tst_BenchController::bulkUpdateFollowsTheFilter()
{
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-01-31 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("MS 0001"), QStringLiteral("2013-02-02 00:00:00"), QStringLiteral("Freigegeben"));
    m_modules->filterIdentifier(QStringLiteral("MS"));
    m_bench->updateRegisterFromModule();
    QCOMPARE(m_bench->updateLog().first(), QStringLiteral("1  Prüfmodul - Datensätze"));
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("02.02.2013"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
}

void tst_BenchController::bulkUpdateOnAReadOnlyRegister()
{
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-01-31 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("XX 1"), QStringLiteral("2013-02-01 00:00:00"), QStringLiteral("Freigegeben"));
    QVERIFY(m_modules->records()->refresh());
    m_bench->updateRegisterFromModule();
    QCOMPARE(m_bench->updateLog().mid(2, 2), (QStringList{QStringLiteral("TM 0001Fehler beim aktualisieren"),
                                                          QStringLiteral("XX 1 in der Datenbank nicht gefunden      #2")}));
    QCOMPARE(m_bench->updateLog().last(), QStringLiteral("HABE FERTIG"));
}

void tst_BenchController::bulkUpdateWithoutModule()
{
    prompter().answer(Answer::No);
    m_bench->updateRegisterFromModule();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte laden Sie  das Prüfmodul.\n\n\nMöchten Sie das "
                                                               "Prüfmodul jetzt laden")});
    QCOMPARE(m_bench->updateLog(), QStringList{QStringLiteral("Übergabeprotokoll:")});

    prompter().answer(Answer::Yes);
    prompter().answerText(std::nullopt); // the open dialog, cancelled
    m_bench->updateRegisterFromModule();
    QCOMPARE(m_bench->updateLog(), QStringList{QStringLiteral("Übergabeprotokoll:")});
}

QTEST_GUILESS_MAIN(tst_BenchController)
#include "tst_BenchController.moc"
