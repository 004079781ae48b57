/*
 * Builds the bench test setup in a fixed order and tears it down in reverse. setUp() opens and
 * logs into a register, then creates the selection, the module, its controller and the bench
 * controller, each constructed from objects made before it. The helpers drive that stack as a test
 * would: making and opening a module file, building the Pruefliste selection, and choosing
 * instruments by Kennung with a queued visual-check answer. Results are read back from the bench
 * rows, the module's Kalibrierliste table and the register's Verwaltung table.
 */
#include "BenchFixture.h"

#include "db/Sql.h"
#include "support/TestRegister.h"
#include "testmodule/TestModuleFile.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

void BenchFixture::initEnvironment()
{
    // A function-local static, so the environment is created on the first call and lasts until the
    // program ends.
    static TestEnvironment environment;
}

void BenchFixture::setUp()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    m_selection = std::make_unique<CurrentSelection>(m_reg->data, m_reg->prompter);
    m_module = std::make_unique<TestModule>();
    m_modules = std::make_unique<TestModuleController>(*m_module, m_reg->data, m_reg->prompter);
    // The module controller takes its password from this source, which returns the password test
    // registers are stamped with.
    m_modules->setPasswordSource([] { return TestRegister::password(); });
    m_bench = std::make_unique<BenchController>(*m_module, m_reg->data, *m_selection, m_reg->prompter);
    // Opening a module from the bench goes through the same controller that openModule() uses.
    m_bench->setOpenModuleAction([this] { return m_modules->openModule(); });
}

void BenchFixture::tearDown()
{
    // The flag is read before anything is destroyed but checked only afterwards, so a failing
    // check still leaves nothing open.
    const bool answersUsed = prompter().allAnswersUsed();
    // Objects are released in the reverse order of setUp(), since each was built from those made
    // before it.
    m_bench.reset();
    m_modules.reset();
    m_module.reset();
    m_selection.reset();
    m_reg.reset();
    QVERIFY(answersUsed);
}

QString BenchFixture::makeModule(const QString &name)
{
    const QString path = m_reg->dir.filePath(name);
    const QString error = TestModuleFile::create(path, TestRegister::password(), {});
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return path;
}

void BenchFixture::openModule(const QString &path)
{
    // The queued text answers the controller's request for the file path. Clearing afterwards
    // keeps an unused answer from reaching tearDown().
    prompter().answerText(path);
    QVERIFY(m_modules->openModule());
    prompter().clear();
}

void BenchFixture::buildPruefliste()
{
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    QSqlQueryModel *model = m_selection->model();
    // Fetches all rows so that rowCount() covers the whole selection, not only the first batch.
    while (model->canFetchMore())
        model->fetchMore();
}

int BenchFixture::rowOf(const QString &identifier)
{
    QSqlQueryModel *model = m_selection->model();
    while (model->canFetchMore())
        model->fetchMore();
    // Searches linearly by Kennung and returns -1 when no row has it.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->record(r).value(QStringLiteral("Kennung")).toString() == identifier)
            return r;
    return -1;
}

void BenchFixture::select(const QString &identifier, bool visualOk)
{
    const int row = rowOf(identifier);
    QVERIFY(row >= 0);
    // The answer is queued before selectInstrument() so that the call can take it. tearDown()
    // fails the test if it is left unused.
    prompter().answer(visualOk ? Prompter::Answer::Yes : Prompter::Answer::No);
    m_bench->selectInstrument(row);
}

void BenchFixture::gaugeBench()
{
    m_bench->setKind(QStringLiteral("Tiefenmaß"));
    m_bench->setRange(QStringLiteral("0-150 mm"));
    m_bench->setTolerance(QStringLiteral("0,02"));
    m_bench->applyTemplate(BenchController::Template::GaugeBlocks150);
    m_bench->setVisualTicked(true);
    // The template yields six rows whose references come in pairs: 0, 41,3 and 131,4 each twice,
    // all with tolerance 0,02.
    QCOMPARE(references(), six(QStringLiteral("0|0|41,3|41,3|131,4|131,4")));
    QCOMPARE(permitted(), QStringList(6, QStringLiteral("0,02")));
}

QStringList BenchFixture::references()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).reference;
    return list;
}

QStringList BenchFixture::labels()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).label;
    return list;
}

QStringList BenchFixture::permitted()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).permitted;
    return list;
}

QStringList BenchFixture::resultsOf()
{
    QStringList list;
    for (int i = 0; i < 6; ++i)
        list << m_bench->row(i).result;
    return list;
}

QSqlRecord BenchFixture::lastRecord()
{
    QSqlQuery q(m_module->db());
    // The highest IDKB counts as the latest record. The result is an empty record when the table
    // is empty or the query fails.
    if (!q.exec(QStringLiteral("SELECT * FROM Kalibrierliste ORDER BY IDKB DESC LIMIT 1")) || !q.next())
        return {};
    return q.record();
}

QVariant BenchFixture::registerValue(const QString &identifier, const QString &column)
{
    QSqlQuery q(m_reg->data.db());
    // The column name is placed inside brackets in the text because only values can be bound. An
    // unknown Kennung gives an invalid QVariant.
    if (!Sql::exec(q, QStringLiteral("SELECT [%1] FROM Verwaltung WHERE Kennung = ?").arg(column), {identifier}, "Test")
        || !q.next())
        return {};
    return q.value(0);
}

void BenchFixture::addRecord(const QString &identifier, const QString &date, const QString &result)
{
    QSqlQuery q(m_module->db());
    // Writes a calibration record straight into the module's table, without going through the
    // bench.
    q.prepare(QStringLiteral("INSERT INTO Kalibrierliste (Kennung, Datum, Ergebnis) VALUES (?, ?, ?)"));
    q.addBindValue(identifier);
    q.addBindValue(date);
    q.addBindValue(result);
    QVERIFY(q.exec());
}
