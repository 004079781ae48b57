/*
 * Tests the normals controller against a register opened from the template and logged in as an
 * administrator. It steps through the stored sets of table Einstellung, stores a new set and
 * changes the current one, checks that a read-only login writes nothing, and checks calipers
 * recognised by identifier prefix. Each test gets a fresh register and controller, and cleanup
 * checks that every queued prompter answer was consumed.
 */
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"
#include "testmodule/NormalsController.h"

#include <QTest>

// The normals beside the bench and their stored sets (table Einstellung of a real register
// from the template).
class tst_NormalsController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedSets();
    void storedSetsOnAReadOnlyRegister();
    void caliperByPrefix_data();
    void caliperByPrefix();

private:
    ScriptedPrompter &prompter() { return m_reg->prompter; }

    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<NormalsController> m_normals;
};

void tst_NormalsController::initTestCase()
{
    // A function-local static is constructed once and lives until the process ends, so every test
    // shares one environment.
    static TestEnvironment environment;
}

void tst_NormalsController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // Built after the login, on the register's data and prompter.
    m_normals = std::make_unique<NormalsController>(m_reg->data, m_reg->prompter);
}

void tst_NormalsController::cleanup()
{
    // The flag is read before the reset because the prompter belongs to m_reg. The controller goes
    // first since it uses the register's data. The check comes last so both objects are destroyed
    // even when it fails.
    const bool answersUsed = prompter().allAnswersUsed();
    m_normals.reset();
    m_reg.reset();
    QVERIFY(answersUsed);
}

void tst_NormalsController::storedSets()
{
    m_normals->nextNormals(); // opened at the first set, then one forward
    QCOMPARE(m_normals->values().setNumber, QStringLiteral("2"));
    QCOMPARE(m_normals->values().three, (std::array<QString, 3>{"40", "120", "200"}));
    QCOMPARE(m_normals->values().six, (std::array<QString, 6>{"20", "40", "80", "120", "160", "200"}));
    QCOMPARE(m_normals->values().inside, QStringLiteral("0"));
    m_normals->nextNormals(); // the last set: nothing changes
    QCOMPARE(m_normals->values().setNumber, QStringLiteral("2"));
    m_normals->previousNormals();
    m_normals->previousNormals(); // stays on the first
    QCOMPARE(m_normals->values().setNumber, QStringLiteral("1"));
    // Set 1 holds these three, six, inside and depth values.
    QCOMPARE(m_normals->values().three, (std::array<QString, 3>{"0", "41,3", "131,4"}));
    QCOMPARE(m_normals->values().six, (std::array<QString, 6>{"0", "41,3", "131,4", "243,5", "243,5", "481,1"}));
    QCOMPARE(m_normals->values().inside, QStringLiteral("20"));
    QCOMPARE(m_normals->values().depth, QStringLiteral("41,3"));

    m_normals->setNormalThree(0, QStringLiteral("5"));
    // Eleven digits are stored as ten, as the check of column [1p6] shows.
    m_normals->setNormalSix(0, QStringLiteral("12345678901"));
    m_normals->storeNewNormals();
    // The stored set gets number 3 and becomes the current one.
    QCOMPARE(m_normals->values().setNumber, QStringLiteral("3"));
    QCOMPARE(prompter().lastMessage(), QStringLiteral("Messnormale gespeichert.\n\nDie braune Zahl unten können Sie sich als "
                                                      "Kennung merken."));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [1u1] FROM Einstellung WHERE Daten_ID = 3")).toString(), QStringLiteral("5"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [1p6] FROM Einstellung WHERE Daten_ID = 3")).toString(),
             QStringLiteral("1234567890"));

    m_normals->setNormalThree(0, QStringLiteral("6"));
    m_normals->changeNormals(); // the new set is the current one
    QCOMPARE(prompter().lastMessage(), QStringLiteral("Messnormale geändert.\n\nDie braune Zahl unten können Sie sich als "
                                                      "Kennung merken."));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT [1u1] FROM Einstellung WHERE Daten_ID = 3")).toString(), QStringLiteral("6"));
    // Changing updates row 3 in place; no row is added.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Einstellung")).toInt(), 3);
    m_normals->previousNormals();
    QCOMPARE(m_normals->values().setNumber, QStringLiteral("2"));
}

void tst_NormalsController::storedSetsOnAReadOnlyRegister()
{
    // The guest login makes the data read-only; storing and changing then write nothing and show
    // no message, while stepping between sets still works.
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_reg->data.readOnly());
    m_normals->storeNewNormals();
    m_normals->changeNormals();
    QVERIFY(prompter().messages().isEmpty());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Einstellung")).toInt(), 2);
    m_normals->nextNormals();
    QCOMPARE(m_normals->values().setNumber, QStringLiteral("2"));
}

void tst_NormalsController::caliperByPrefix_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("caliper");
    QTest::newRow("default prefix") << "MS" << "MS 0001" << true;
    // The prefix matches only at the start and in any case, and an empty prefix marks no
    // identifier as a caliper.
    QTest::newRow("any case") << "MS" << "ms 0002" << true;
    QTest::newRow("other kind") << "MS" << "TM 0001" << false;
    QTest::newRow("only at the start") << "MS" << "XMS 1" << false;
    QTest::newRow("empty prefix marks none") << "" << "MS 0001" << false;
}

void tst_NormalsController::caliperByPrefix()
{
    QFETCH(QString, prefix);
    QFETCH(QString, identifier);
    QFETCH(bool, caliper);
    m_normals->setCaliperPrefix(prefix);
    QCOMPARE(m_normals->values().caliperPrefix, prefix);
    QCOMPARE(m_normals->isCaliper(identifier), caliper);
}

QTEST_GUILESS_MAIN(tst_NormalsController)
#include "tst_NormalsController.moc"
