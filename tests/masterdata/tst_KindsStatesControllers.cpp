/*
 * Exercises the kinds and states master-data controllers through a fresh MasterDataFixture per
 * test, so each case starts from the same seeded tables and an empty scripted prompter. Tests
 * drive a controller as the window would: open a panel to create, change or delete, type into
 * columns with setText, queue prompter answers, then call the action. Results are read back from
 * the prompter's messages and kinds, the table's row count, the identifier counter and the panel's
 * visibility. The kinds tests cover the code-check button and the code and name duplicate checks;
 * the states tests cover rows protected from change and deletion.
 */
#include "MasterDataFixture.h"
#include "db/Sql.h"
#include "masterdata/KindsController.h"
#include "masterdata/StatesController.h"

#include <QTest>

using Answer = Prompter::Answer;
using Kind = Prompter::Kind;

// Tabs "Werkzeuge" and "Zustand": the check of a new kind code, the duplicate checks, and the
// two states the program relies on.
class tst_KindsStatesControllers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void codeCheck_data();
    void codeCheck();
    void codeCheckOnlyWhileCreating();
    void createDuplicates_data();
    void createDuplicates();
    void warningLineWhileDeleting();
    void protectedStates_data();
    void protectedStates();
    void statesHaveNoDuplicateCheck();

private:
    // Both accessors reach into the fixture, so they are valid only between init and cleanup.
    KindsController &kinds() { return m_f->master->kinds(); }
    StatesController &states() { return m_f->master->states(); }
    // Created in init and released in cleanup, so no test sees another's rows or prompts.
    std::unique_ptr<MasterDataFixture> m_f;
};

void tst_KindsStatesControllers::init()
{
    m_f = std::make_unique<MasterDataFixture>();
    // A failed start ends the test here, before any controller is touched.
    QVERIFY(m_f->start());
}

void tst_KindsStatesControllers::cleanup()
{
    m_f.reset();
}

void tst_KindsStatesControllers::codeCheck_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("taken");
    QTest::newRow("MS") << "MS" << true;
    QTest::newRow("ms: case does not count") << "ms" << true;
    QTest::newRow("°c beside °C") << "tp" << true;
    QTest::newRow("LD") << "LD" << false;
    // MS1 counts as free although MS is taken, so the check compares the whole code, not a prefix.
    QTest::newRow("MS1: whole text") << "MS1" << false;
    // A quote in the code gives one ordinary free answer rather than a failed query.
    QTest::newRow("quote") << "M'S" << false;
}

void tst_KindsStatesControllers::codeCheck()
{
    QFETCH(QString, code);
    QFETCH(bool, taken);
    kinds().openCreate();
    QVERIFY(kinds().codeCheckVisible());
    kinds().setText(KindsController::Code, code);
    kinds().checkCode();
    const auto &r = m_f->reg->prompter.records();
    // Exactly one message per check, whether the code is taken or free.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().text, taken ? KindsController::codeTakenByCheck() : KindsController::codeFreeHint());
    // A taken code is a warning; a free one is only information.
    QCOMPARE(r.first().kind, taken ? Kind::Warning : Kind::Information);
    // The check leaves the create panel open for the user to go on.
    QVERIFY(kinds().panel().visible());
}

void tst_KindsStatesControllers::codeCheckOnlyWhileCreating()
{
    // With no panel open, the check button is hidden.
    QVERIFY(!kinds().codeCheckVisible());
    QVERIFY(MasterDataFixture::select(kinds(), 2));
    kinds().openChange();
    QVERIFY(!kinds().codeCheckVisible());
    // Calling checkCode while the button is hidden does nothing and shows no message.
    kinds().checkCode();
    QVERIFY(m_f->reg->prompter.records().isEmpty());
}

void tst_KindsStatesControllers::createDuplicates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("stored");
    // The closing question after a stored row; rows that store queue a No to it, which ends
    // creation and closes the panel.
    const QString more = MasterDataController::moreQuestion();
    QTest::newRow("code ms beside MS") << "Schieblehre" << "ms" << QList<int>{} << QStringList{KindsController::codeTaken()}
                                       << false;
    // An empty code is refused as taken, like a duplicate code.
    QTest::newRow("empty code: the placeholder's") << "Lehrdorn" << "" << QList<int>{}
                                                   << QStringList{KindsController::codeTaken()} << false;
    // A twelve-character code is stored without a message, cut to the ten the column holds:
    // MSXXXXXXXXYY becomes MSXXXXXXXX.
    QTest::newRow("code cut to its column") << "Lehrdorn" << "MSXXXXXXXXYY" << QList<int>{int(Answer::No)}
                                            << QStringList{more} << true;
    // A name equal but for case only raises a question. No keeps the panel open; Yes stores the
    // row and goes on to the closing question.
    QTest::newRow("name in other case: no") << "MESSSCHIEBER" << "MS2" << QList<int>{int(Answer::No)}
                                            << QStringList{KindsController::nameTakenQuestion()} << false;
    QTest::newRow("name in other case: yes") << "messschieber" << "MS2" << QList<int>{int(Answer::Yes), int(Answer::No)}
                                             << QStringList{KindsController::nameTakenQuestion(), more} << true;
    // The case-blind name comparison also covers umlauts, and ß matches SS, so TIEFENMASS is
    // caught as a name already stored.
    QTest::newRow("umlaut name in other case") << "DREHMOMENTSCHLÜSSEL" << "DX" << QList<int>{int(Answer::No)}
                                               << QStringList{KindsController::nameTakenQuestion()} << false;
    QTest::newRow("ß written as SS") << "TIEFENMASS" << "TX" << QList<int>{int(Answer::No)}
                                     << QStringList{KindsController::nameTakenQuestion()} << false;
    QTest::newRow("new") << "Lehrdorn" << "LD" << QList<int>{int(Answer::No)} << QStringList{more} << true;
}

void tst_KindsStatesControllers::createDuplicates()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, stored);
    // Counted before creating, so the check is on the change, not on an absolute number.
    const int rows = m_f->count(QStringLiteral("Werkzeug"));
    kinds().openCreate();
    kinds().setText(KindsController::Name, name);
    kinds().setText(KindsController::Code, code);
    for (int a : answers)
        m_f->reg->prompter.answer(Answer(a));
    kinds().create();
    QCOMPARE(m_f->reg->prompter.messages(), messages);
    QCOMPARE(m_f->count(QStringLiteral("Werkzeug")), rows + (stored ? 1 : 0));
    // Identifiers are taken only for rows that are stored.
    QCOMPARE(m_f->counter(QStringLiteral("WerkzeugeInc")), 104 + (stored ? 1 : 0));
    if (stored) {
        // The new row takes identifier 105 from the counter, and its stored code is the typed one
        // cut to ten characters.
        QCOMPARE(m_f->row(kinds(), 105).value(KindsController::Code), code.left(10));
        QVERIFY(!kinds().panel().visible());
    } else {
        // The refusals leave the panel open with the texts as typed.
        QVERIFY(kinds().panel().visible());
        QCOMPARE(kinds().text(KindsController::Code), code);
        QCOMPARE(kinds().text(KindsController::Group), QString());
    }
}

void tst_KindsStatesControllers::warningLineWhileDeleting()
{
    QVERIFY(MasterDataFixture::select(kinds(), 103));
    kinds().openDelete();
    // The warning line appears only while the delete panel is open; cancelling or switching to
    // change clears it.
    QCOMPARE(kinds().warningLine(), QStringLiteral("Vermeiden Sie bitte nach Möglichkeit das löschen!"));
    QVERIFY(!kinds().codeCheckVisible());
    kinds().cancel();
    QVERIFY(kinds().warningLine().isEmpty());
    kinds().openChange();
    QVERIFY(kinds().warningLine().isEmpty());
}

void tst_KindsStatesControllers::protectedStates_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed"); // empty: as loaded
    QTest::addColumn<bool>("refused");
    // Rows 1 and 2 refuse any change, even one that keeps the text, and any deletion. Another row
    // may not be renamed to Defekt, which row 2 holds, but lower-case defekt passes because that
    // comparison counts case.
    QTest::newRow("In Ordnung unchanged") << 1 << "change" << "" << true;
    QTest::newRow("Fehlt renamed Defekt") << 4 << "change" << "Defekt" << true;
    QTest::newRow("In Ordnung renamed") << 1 << "change" << "Gut" << true;
    QTest::newRow("Defekt renamed") << 2 << "change" << "Kaputt" << true;
    QTest::newRow("case counts: defekt") << 4 << "change" << "defekt" << false;
    QTest::newRow("Fehlt renamed Vermisst") << 4 << "change" << "Vermisst" << false;
    QTest::newRow("delete Defekt") << 2 << "delete" << "" << true;
    QTest::newRow("delete In Ordnung") << 1 << "delete" << "" << true;
    // Deleting an unprotected row asks first, and the test queues Yes to it.
    QTest::newRow("delete Privat") << 9 << "delete" << "" << false;
}

void tst_KindsStatesControllers::protectedStates()
{
    QFETCH(int, id);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    const QStringList before = m_f->row(states(), id);
    QVERIFY(MasterDataFixture::select(states(), id));
    if (action == QLatin1String("change")) {
        states().openChange();
        if (!typed.isEmpty())
            states().setText(StatesController::State, typed);
        states().change();
    } else {
        states().openDelete();
        // A refused deletion shows only the warning and never reaches the confirmation, so no
        // answer is queued for it.
        if (!refused)
            m_f->reg->prompter.answer(Answer::Yes);
        states().remove();
    }
    if (refused) {
        QCOMPARE(m_f->reg->prompter.messages(), QStringList{StatesController::protectedWarning()});
        QCOMPARE(m_f->reg->prompter.records().first().kind, Kind::Warning);
        // A refusal leaves the row as read before and the panel open for another try.
        QCOMPARE(m_f->row(states(), id), before);
        QVERIFY(states().panel().visible());
    } else if (action == QLatin1String("change")) {
        QCOMPARE(m_f->row(states(), id).value(StatesController::State), typed);
        QVERIFY(!states().panel().visible());
    } else {
        // A deleted row reads back as an empty list.
        QVERIFY(m_f->row(states(), id).isEmpty());
    }
}

void tst_KindsStatesControllers::statesHaveNoDuplicateCheck()
{
    // Row 4 already holds Fehlt, yet states store it again without any duplicate question, only
    // the closing one.
    states().openCreate();
    states().setText(StatesController::State, QStringLiteral("Fehlt"));
    states().setText(StatesController::Code, QStringLiteral("FHL"));
    m_f->reg->prompter.answer(Answer::No);
    states().create();
    QCOMPARE(m_f->reg->prompter.messages(), QStringList{MasterDataController::moreQuestion()});
    // The new state gets identifier 21.
    QCOMPARE(m_f->row(states(), 21), (QStringList{"Fehlt", "FHL"}));
}

QTEST_GUILESS_MAIN(tst_KindsStatesControllers)
#include "tst_KindsStatesControllers.moc"
