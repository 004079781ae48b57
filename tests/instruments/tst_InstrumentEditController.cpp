/*
 * Tests the controller behind page "Neu anlegen / ändern", which builds a draft instrument record
 * step by step (kind, number, holder, place, state, range, address) by choosing rows from the list
 * that each step loads. The draft is then stored as a new record or as a change to a loaded one.
 * init wires a RangeList, an OverviewController and the edit controller over the same register, so
 * stored records show up in the overview. pick() and completeDraft() fill every required step.
 * Each refusal is checked against the row count of Verwaltung (8), and where it matters against
 * the Inc counter (8), to prove that nothing was written.
 */
#include "instruments/DueDateRule.h"
#include "db/Sql.h"
#include "instruments/InstrumentEditController.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "support/OpenRegister.h"
#include "support/TestRegister.h"
#include "db/ConnectionFactory.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Step = InstrumentEditController::Step;
using List = InstrumentEditController::List;
using Mode = InstrumentEditController::Mode;

// Creating and changing instrument records on page "Neu anlegen / ändern", without a window.
class tst_InstrumentEditController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createFromSevenWithZeroFill();
    void duplicateIgnoringCaseIsRefused();
    void numberZeroIsRefused();
    void doubleZeroBecomesFourZeros();
    void withoutZeroFill();
    void zeroFill_data();
    void zeroFill();
    void missingSteps_data();
    void missingSteps();
    void tooLongIdentifierIsRefused_data();
    void tooLongIdentifierIsRefused();
    void tooLongIdentifierIsNotStoredByAChange();
    void changeWithoutDuplicateCheck();
    void changeAnsweredNo();
    void changeByAnotherProgramMeanwhile_data();
    void changeByAnotherProgramMeanwhile();
    void cancelWritesNothing();
    void loadedKindCodeIsUpperCase();
    void invalidValueWritesNothing();
    void counterFailureStoresNothing();
    void readOnlyDoesNothing();
    void rangePreselection_data();
    void rangePreselection();
    void addressStep();

private:
    int rowWith(QAbstractItemModel *model, const QString &column, const QVariant &value);
    void pick(Step step, const QString &column, const QVariant &value);
    void completeDraft(const QString &number, const QString &kindCode = QStringLiteral("MS"));
    QStringList rangeGroups();
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<RangeList> m_ranges;
    std::unique_ptr<OverviewController> m_overview;
    std::unique_ptr<InstrumentEditController> m_edit;
};

void tst_InstrumentEditController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_ranges = std::make_unique<RangeList>(m_reg->prompter);
    m_overview = std::make_unique<OverviewController>(m_reg->data, *m_ranges, m_reg->session, m_reg->prompter);
    m_edit = std::make_unique<InstrumentEditController>(m_reg->data, *m_overview, *m_ranges, m_reg->session, m_reg->prompter);
    // As the main window does: the range list follows every opening of the register.
    m_reg->data.follow(m_ranges.get(), [this] { m_ranges->setDatabase(m_reg->data.db()); }, {});
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_InstrumentEditController::cleanup()
{
    // Objects are destroyed in reverse order of creation because each later one holds references
    // to the earlier ones.
    m_edit.reset();
    m_overview.reset();
    m_ranges.reset();
    m_reg.reset();
}

int tst_InstrumentEditController::rowWith(QAbstractItemModel *model, const QString &column, const QVariant &value)
{
    // All rows are fetched first, so a row beyond the model's first batch is still found.
    while (model->canFetchMore({}))
        model->fetchMore({});
    // The column is found by header text, and the last match wins; with no match c stays -1 and no
    // row is returned.
    int c = -1;
    for (int i = 0; i < model->columnCount(); ++i)
        if (model->headerData(i, Qt::Horizontal).toString() == column)
            c = i;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, c)) == value)
            return r;
    return -1;
}

void tst_InstrumentEditController::pick(Step step, const QString &column, const QVariant &value)
{
    // startStep loads that step's list into listModel, which the row search below reads.
    m_edit->startStep(step);
    const int row = rowWith(m_edit->listModel(), column, value);
    // On failure, the column and value that were not found are printed.
    QVERIFY2(row >= 0, qPrintable(column + QLatin1Char('=') + value.toString()));
    m_edit->chooseRow(row);
}

void tst_InstrumentEditController::completeDraft(const QString &number, const QString &kindCode)
{
    pick(Step::Kind, QStringLiteral("Typ"), kindCode);
    m_edit->numberTyped(number);
    pick(Step::Holder, QStringLiteral("ID_Namen"), 2);
    pick(Step::Place, QStringLiteral("ID_Lagerort"), 4);
    pick(Step::State, QStringLiteral("ID_Zustand"), 1);
    m_reg->prompter.answer(Prompter::Answer::No); // not a digital caliper
    // Range 13 is chosen after the caliper question has been answered with No.
    pick(Step::Range, QStringLiteral("ID_Messwerte"), 13);
    // Prompts from filling the draft are dropped, so tests see only the prompts of the store that
    // follows.
    m_reg->prompter.clear();
}

QStringList tst_InstrumentEditController::rangeGroups()
{
    // The distinct Gruppe values are collected in model order, which rangePreselection compares
    // with its expected list.
    QSqlQueryModel *m = m_ranges->model();
    while (m->canFetchMore())
        m->fetchMore();
    QStringList groups;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString g = m->record(r).value(QStringLiteral("Gruppe")).toString();
        if (!groups.contains(g))
            groups << g;
    }
    return groups;
}

void tst_InstrumentEditController::createFromSevenWithZeroFill()
{
    m_edit->startStep(Step::Kind);
    // A fresh draft asks for the kind first.
    QCOMPARE(m_edit->statusLine(), QStringLiteral("Auswahl: - Messwerkzeug - "));
    // The draft starts with this fixed last inspection date, which is stored as 09.09.1999 below
    // and makes the record due at once.
    QCOMPARE(m_edit->draft().lastInspection, QDate(1999, 9, 9));
    QCOMPARE(m_edit->draft().firstInspection, QDate::currentDate());
    m_edit->chooseRow(rowWith(m_edit->listModel(), QStringLiteral("Typ"), QStringLiteral("MS")));
    QCOMPARE(m_edit->draft().kindName, QStringLiteral("Messschieber"));
    // Choosing MS sets the list filter to "mm" for the later range step.
    QCOMPARE(m_edit->filterText(), QStringLiteral("mm"));
    // The number field is red until a number is typed.
    QVERIFY(m_edit->numberFieldRed());
    QCOMPARE(m_edit->lamp(Step::Kind), Lamp::Green);
    QCOMPARE(m_edit->statusLine(), QStringLiteral("Oben im roten Feld die Kennung eintragen"));
    completeDraft(QStringLiteral("7"));
    QSignalSpy stored(m_edit.get(), &InstrumentEditController::stored);
    m_edit->store();
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(stored.count(), 1);
    // The stored signal carries the new record's ID, 9: the test register holds 8 records and its
    // Inc counter stands at 8.
    QCOMPARE(stored.first().first().toInt(), 9);
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Kennung, [Letzte-Prüfung], [Erste-Prüfung], Typ, Anwender, Lagerort, Status, "
                                  "[Prüfschritte], Intervall, ID_Adresse FROM Verwaltung WHERE ID_Verwaltung = 9"), "Teststatement") && q.next());
    // The typed "7" is zero-filled to four digits and joined to the kind code with one blank.
    QCOMPARE(q.value(0).toString(), QStringLiteral("MS 0007"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("09.09.1999"));
    QCOMPARE(q.value(2).toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Kind 2 is the ID of the chosen MS kind; holder 2, place 4, state 1 and range 13 are the
    // picked rows, and the interval defaults to 12 with no address (0).
    QCOMPARE(q.value(3).toInt(), 2);
    QCOMPARE(q.value(4).toInt(), 2);
    QCOMPARE(q.value(5).toInt(), 4);
    QCOMPARE(q.value(6).toInt(), 1);
    QCOMPARE(q.value(7).toInt(), 13);
    QCOMPARE(q.value(8).toInt(), 12);
    QCOMPARE(q.value(9).toInt(), 0);
    // Due at once.
    QVERIFY(DueDateRule::warning(q.value(1).toString(), q.value(8), q.value(6), QDate::currentDate()));
    QCOMPARE(m_edit->statusLine(), QStringLiteral("MS 0007 Messschieber ANGELEGT "));
    // After storing, the draft is reset to number "0", the range lamp goes red and the help is
    // shown, ready for the next record.
    QCOMPARE(m_edit->draft().number, QStringLiteral("0"));
    QCOMPARE(m_edit->lamp(Step::Range), Lamp::Red);
    QVERIFY(m_edit->helpVisible());
    // The overview shows the new record as its current one.
    QCOMPARE(m_overview->details().identifier, QStringLiteral("MS 0007"));
}

void tst_InstrumentEditController::duplicateIgnoringCaseIsRefused()
{
    // An existing record is renamed to the lower-case "ms 0007", so the new "MS 0007" collides
    // with it only when case is ignored.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Kennung = 'ms 0007' WHERE ID_Verwaltung = 5")));
    completeDraft(QStringLiteral("7"));
    m_edit->store();
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.lastMessage().contains(QStringLiteral("Die Kennung ist schon vorhanden")));
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Warning);
    QVERIFY(m_edit->numberFieldRed());
    // Neither a row nor a counter step is written, so the next record would still get ID 9.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT VerwaltungInc FROM Inc")).toInt(), 8);
}

void tst_InstrumentEditController::numberZeroIsRefused()
{
    completeDraft(QStringLiteral("0"));
    m_edit->store();
    // The text contains two blanks before the number, as shown to the user.
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Ungültige Kennung  0")});
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Error);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

void tst_InstrumentEditController::doubleZeroBecomesFourZeros()
{
    // "00" is stored as MS 0000, while "0" alone is refused.
    completeDraft(QStringLiteral("00"));
    m_edit->store();
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = 9")).toString(),
             QStringLiteral("MS 0000"));
}

void tst_InstrumentEditController::withoutZeroFill()
{
    completeDraft(QStringLiteral("7"));
    // With zero fill off, the number is stored exactly as typed.
    m_edit->draft().zeroFill = false;
    m_edit->store();
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = 9")).toString(),
             QStringLiteral("MS 7"));
}

void tst_InstrumentEditController::zeroFill_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // -1: no question
    QTest::addColumn<QString>("number");
    // Up to four digits are padded without a question, and five digits such as 12345 stay as they
    // are.
    QTest::newRow("7") << "7" << -1 << "0007";
    QTest::newRow("123") << "123" << -1 << "0123";
    QTest::newRow("12345 stays") << "12345" << -1 << "12345";
    // For these longer numbers a shortened one is offered; Yes stores the offered number and No
    // keeps the typed one.
    QTest::newRow("00012 offered as 0012, yes") << "00012" << int(Prompter::Answer::Yes) << "0012";
    QTest::newRow("00012 offered as 0012, no") << "00012" << int(Prompter::Answer::No) << "00012";
    QTest::newRow("10012 offered as 1012") << "10012" << int(Prompter::Answer::Yes) << "1012";
    QTest::newRow("000123 offered as 0123") << "000123" << int(Prompter::Answer::Yes) << "0123";
}

void tst_InstrumentEditController::zeroFill()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, number);
    pick(Step::Kind, QStringLiteral("Typ"), QStringLiteral("MS"));
    m_edit->numberTyped(typed);
    if (answer >= 0)
        m_reg->prompter.answer(Prompter::Answer(answer));
    // checkIdentifier runs the identifier check without storing; here it passes in every row,
    // whatever the answer.
    QVERIFY(m_edit->checkIdentifier());
    QCOMPARE(m_edit->draft().number, number);
    if (answer >= 0) {
        QCOMPARE(m_reg->prompter.records().size(), 1);
        // The question ends with the offered identifier, which starts with the kind code "MS ".
        QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Die Kennung ist länger als  vier Zeichen soll\nich so ändern ?\nMS ")));
    } else {
        QVERIFY(m_reg->prompter.records().isEmpty());
    }
}

void tst_InstrumentEditController::missingSteps_data()
{
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("list");
    QTest::newRow("holder") << int(Step::Holder) << "Name fehlt" << int(List::Persons);
    QTest::newRow("place") << int(Step::Place) << "Lagerort fehlt" << int(List::Places);
    QTest::newRow("range") << int(Step::Range) << "Messbereich fehlt" << int(List::Ranges);
    QTest::newRow("state") << int(Step::State) << "Status fehlt" << int(List::States);
}

void tst_InstrumentEditController::missingSteps()
{
    QFETCH(int, skip);
    QFETCH(QString, message);
    QFETCH(int, list);
    pick(Step::Kind, QStringLiteral("Typ"), QStringLiteral("MS"));
    m_edit->numberTyped(QStringLiteral("55"));
    // Every required step except the skipped one is picked; number 55 is typed in every row.
    if (skip != int(Step::Holder))
        pick(Step::Holder, QStringLiteral("ID_Namen"), 1);
    if (skip != int(Step::Place))
        pick(Step::Place, QStringLiteral("ID_Lagerort"), 1);
    if (skip != int(Step::State))
        pick(Step::State, QStringLiteral("ID_Zustand"), 1);
    if (skip != int(Step::Range)) {
        m_reg->prompter.answer(Prompter::Answer::No);
        pick(Step::Range, QStringLiteral("ID_Messwerte"), 13);
    }
    m_reg->prompter.clear();
    if (skip == int(Step::Range))
        m_reg->prompter.answer(Prompter::Answer::No); // the range step asks about a digital caliper again
    m_edit->store();
    // The first message names the missing step.
    QCOMPARE(m_reg->prompter.messages().first(), message);
    // The controller switches to the list of the missing step so the user can pick it.
    QCOMPARE(int(m_edit->list()), list);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

// Kind code, blank and number must fit the 20 characters of `Kennung`: a longer identifier is
// refused before anything is stored, never cut (two numbers would then store the same one).
void tst_InstrumentEditController::tooLongIdentifierIsRefused_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("zeroFill");
    QTest::addColumn<bool>("fits");
    // "MESSSCHIEB" (10 characters), one blank and nine digits make exactly 20 characters.
    QTest::newRow("twenty characters") << "987654321" << false << true;
    // Ten digits make 21 characters, one too many.
    QTest::newRow("twenty-one characters") << "1234567891" << false << false;
    // With zero fill on, a ten-digit number gains no zeros and is still 21 characters, so it is
    // refused as well.
    QTest::newRow("twenty-one with 0000") << "1234567891" << true << false;
}

void tst_InstrumentEditController::tooLongIdentifierIsRefused()
{
    QFETCH(QString, number);
    QFETCH(bool, zeroFill);
    QFETCH(bool, fits);
    // A ten-character kind code makes the 20-character limit reachable with short numbers.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Werkzeug SET Typ = 'MESSSCHIEB' WHERE Typ = 'MS'")));
    // "MESSSCHIEB 123456789" is in the register already: cut to twenty characters, the longer
    // number would store the same identifier.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Kennung = 'MESSSCHIEB 123456789' WHERE ID_Verwaltung = 5")));
    completeDraft(number, QStringLiteral("MESSSCHIEB"));
    // The flag is set after completeDraft so that it applies to this store.
    m_edit->draft().zeroFill = zeroFill;
    const QString identifier = QStringLiteral("MESSSCHIEB ") + number;
    m_edit->store();
    if (fits) {
        QVERIFY(m_reg->prompter.records().isEmpty());
        QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = 9")).toString(), identifier);
        QCOMPARE(m_edit->statusLine(), identifier + QStringLiteral(" Messschieber ANGELEGT "));
        return;
    }
    QCOMPARE(m_reg->prompter.messages(),
             QStringList{QStringLiteral("Die Kennung ist zu lang:\n\n") + identifier
                         + QStringLiteral("\n\nEine Kennung hat höchstens 20 Zeichen (Typ, Leerzeichen und Nummer).\n"
                                          "Bitte kürzen Sie die Nummer.")});
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Warning);
    QVERIFY(m_edit->numberFieldRed());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
    // The Inc counter did not advance, so the refusal came before any ID was taken.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT VerwaltungInc FROM Inc")).toInt(), 8);
    QCOMPARE(m_edit->draft().number, number); // nothing was cut
    // " ?" says the same.
    m_reg->prompter.clear();
    // checkIdentifier fails with the same message, again without storing.
    QVERIFY(!m_edit->checkIdentifier());
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Die Kennung ist zu lang:")));
}

void tst_InstrumentEditController::tooLongIdentifierIsNotStoredByAChange()
{
    m_overview->setCurrentRow(0);
    // changeCurrentRecord loads the overview's current record into the draft in Change mode.
    m_edit->changeCurrentRecord();
    const int id = m_overview->model()->idAt(0);
    const QString kindCode = m_edit->draft().kindCode;
    const QString before = m_reg->scalar(QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = %1").arg(id)).toString();
    // Twenty digits after the kind code and blank exceed 20 characters whatever the code is.
    m_edit->draft().number = QStringLiteral("12345678901234567890");
    m_reg->prompter.clear();
    m_edit->store(); // refused before the confirmation
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Die Kennung ist zu lang:")));
    QCOMPARE(m_edit->mode(), Mode::Change); // the change can go on with a shorter number
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = %1").arg(id)).toString(), before);
    m_edit->draft().number = QStringLiteral("0077");
    // The Yes answers the change confirmation, which this time is reached because 0077 fits.
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_edit->store();
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = %1").arg(id)).toString(),
             kindCode + QStringLiteral(" 0077"));
}

void tst_InstrumentEditController::changeWithoutDuplicateCheck()
{
    // chooseInstrument loads the instrument list; choosing a row from it enters Change mode.
    m_edit->chooseInstrument();
    QCOMPARE(m_edit->list(), List::Instruments);
    const int row = rowWith(m_edit->listModel(), QStringLiteral("Kennung"), QStringLiteral("MS 0002"));
    m_edit->chooseRow(row);
    QCOMPARE(m_edit->mode(), Mode::Change);
    QCOMPARE(m_reg->prompter.lastMessage(),
             QStringLiteral("Sie können jetzt den Datensatz bearbeiten.\nVerwenden Sie die Button 1 bis 5 \n\n"
                            "Die geänderten Daten speichern Sie mit\neinem  Klick auf\nDATENSATZ  - ÄNDERN"));
    QCOMPARE(m_edit->statusLine(), QStringLiteral("Datensatz bearbeiten"));
    QCOMPARE(m_edit->draft().number, QStringLiteral("0002"));
    QCOMPARE(m_edit->draft().kindCode, QStringLiteral("MS"));
    // IDs in the draft are held as strings.
    QCOMPARE(m_edit->draft().holderId, QStringLiteral("2"));
    QCOMPARE(m_edit->draft().lastInspection, QDate(2012, 11, 10));
    m_edit->draft().number = QStringLiteral("0001"); // the number of another record
    m_reg->prompter.clear();
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_edit->store();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Möchten Sie den Datensatz wirklich ändern")});
    // A change skips the duplicate check, so two rows now carry MS 0001.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung = 'MS 0001'")).toInt(), 2);
    // The count stays 8, so the record was updated, not added.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
    // After a stored change, the controller goes back to New mode.
    QCOMPARE(m_edit->mode(), Mode::New);
    QCOMPARE(m_edit->statusLine(), QStringLiteral("MS 0001 Messschieber Datensatz überschrieben"));
}

void tst_InstrumentEditController::changeAnsweredNo()
{
    m_overview->setCurrentRow(0);
    m_edit->changeCurrentRecord();
    // The message tells the user which button stores the change.
    QVERIFY(m_reg->prompter.lastMessage().endsWith(QStringLiteral("6. DATENSATZ - ÄNDERN")));
    m_edit->draft().remark = QStringLiteral("nicht speichern");
    m_reg->prompter.answer(Prompter::Answer::No);
    m_edit->store();
    // With No, the remark is not written.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Bemerkung = 'nicht speichern'")).toInt(), 0);
}

void tst_InstrumentEditController::changeByAnotherProgramMeanwhile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwrite the other change") << true;
    QTest::newRow("reload the stored record") << false;
}

void tst_InstrumentEditController::changeByAnotherProgramMeanwhile()
{
    QFETCH(bool, overwrite);
    m_overview->setCurrentRow(0);
    const int id = m_overview->model()->idAt(0);
    m_edit->changeCurrentRecord();
    m_edit->draft().remark = QStringLiteral("von hier");
    // The user takes a moment (the lists finish reading); meanwhile a second program, on its own
    // connection, changes the same record.
    QTest::qWait(200);
    {
        // The second connection lives only inside this block, so it is closed before store runs.
        auto other = ConnectionFactory::open(m_reg->path, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(other);
        QSqlQuery q(other->db());
        QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET Bemerkung = ? WHERE ID_Verwaltung = ?"),
                          {QStringLiteral("von dort"), id}, "Zweites Programm"));
    }
    m_reg->prompter.clear();
    // Answers are used in order: the first for the change confirmation, the second for the
    // question about the other program's change.
    m_reg->prompter.answer(Prompter::Answer::Yes); // "wirklich ändern"
    m_reg->prompter.answer(overwrite ? Prompter::Answer::Yes : Prompter::Answer::No);
    m_edit->store();
    // The second message is the question about the concurrent change, asked after the
    // confirmation.
    QCOMPARE(m_reg->prompter.messages().value(1),
             QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Programm geändert.\n\n"
                            "Ja:  Ihre Angaben überschreiben die Änderung.\n"
                            "Nein:  Der gespeicherte Datensatz wird neu geladen.\n\n"
                            "Möchten Sie den Datensatz überschreiben?"));
    const QString stored = m_reg->scalar(QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE ID_Verwaltung = %1").arg(id)).toString();
    if (overwrite) {
        QCOMPARE(stored, QStringLiteral("von hier"));
        // After overwriting, the controller is back in New mode.
        QCOMPARE(m_edit->mode(), Mode::New);
    } else {
        // Nothing stored; the draft shows the record as it is now, still open for change.
        QCOMPARE(stored, QStringLiteral("von dort"));
        QCOMPARE(m_edit->mode(), Mode::Change);
        QCOMPARE(m_edit->draft().remark, QStringLiteral("von dort"));
        // Stored again from the fresh copy, it goes through without a question.
        m_edit->draft().remark = QStringLiteral("neu geladen");
        m_reg->prompter.clear();
        m_reg->prompter.answer(Prompter::Answer::Yes);
        m_edit->store();
        // Only the confirmation is asked: the reloaded draft matches the stored record, so no
        // concurrent change is detected.
        QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Möchten Sie den Datensatz wirklich ändern")});
        QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE ID_Verwaltung = %1").arg(id)).toString(),
                 QStringLiteral("neu geladen"));
    }
}

void tst_InstrumentEditController::cancelWritesNothing()
{
    m_overview->setCurrentRow(0);
    m_edit->changeCurrentRecord();
    m_edit->draft().number = QStringLiteral("9999");
    // cancelChange writes nothing and resets the draft; number and address both go back to "0".
    m_edit->cancelChange();
    QCOMPARE(m_edit->mode(), Mode::New);
    QCOMPARE(m_edit->draft().number, QStringLiteral("0"));
    QCOMPARE(m_edit->draft().addressId, QStringLiteral("0"));
    QCOMPARE(m_edit->statusLine(), QStringLiteral(" Vorgang abgebrochen "));
    QVERIFY(m_edit->helpVisible());
    // No record with the typed 9999 exists.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung LIKE '%9999'")).toInt(), 0);
}

void tst_InstrumentEditController::loadedKindCodeIsUpperCase()
{
    // The kind of DM 0001 is stored with a lower-case code.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Werkzeug SET Typ = lower(Typ) WHERE ID_Werkzeug = "
                                       "(SELECT Typ FROM Verwaltung WHERE Kennung = 'DM 0001')")));
    m_overview->search();
    m_overview->setCurrentRow(0);
    m_edit->changeCurrentRecord();
    // The loaded kind code is turned into upper case.
    QCOMPARE(m_edit->draft().kindCode, QStringLiteral("DM"));
    QCOMPARE(m_edit->draft().number, QStringLiteral("0001"));
}

void tst_InstrumentEditController::invalidValueWritesNothing()
{
    m_overview->setCurrentRow(0);
    m_edit->changeCurrentRecord();
    m_edit->draft().remark = QStringLiteral("halb geändert");
    // A non-numeric interval makes the record invalid.
    m_edit->draft().interval = QStringLiteral("zwölf");
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_edit->store();
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Ein Datenfeld ist ungültig"));
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Error);
    // The valid remark is not written either, so the record is stored whole or not at all.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Bemerkung = 'halb geändert'")).toInt(), 0);
}

void tst_InstrumentEditController::counterFailureStoresNothing()
{
    // With the Inc table empty, no new ID can be taken.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Inc")));
    completeDraft(QStringLiteral("7"));
    m_edit->store();
    // The counter failure is reported and no row is added.
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("INC Fehler")});
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

void tst_InstrumentEditController::readOnlyDoesNothing()
{
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    m_edit->chooseInstrument();
    // As guest, no instrument list is offered.
    QCOMPARE(m_edit->list(), List::None);
    completeDraft(QStringLiteral("7"));
    // Storing as guest shows no prompt and writes nothing.
    m_edit->store();
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

void tst_InstrumentEditController::rangePreselection_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("autoFilter");
    QTest::addColumn<int>("answer"); // -1: no question
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("remark");
    // Answering Yes to the digital caliper question limits the ranges to the digital group and
    // puts "Digital " in front of the remark.
    QTest::newRow("MS digital") << "MS" << false << int(Prompter::Answer::Yes) << QStringList{"0,02 mm Digital"} << "Digital alt";
    // Answering No gives the vernier group and leaves the remark alone.
    QTest::newRow("MS vernier") << "MS" << false << int(Prompter::Answer::No) << QStringList{"0,05 mm Nonius"} << "alt";
    // Kinds other than MS get their groups without a question.
    QTest::newRow("DS") << "DS" << false << -1 << QStringList{"Nm  Drehmomentschl."} << "alt";
    QTest::newRow("DM") << "DM" << false << -1 << QStringList{"bar  Druckmesser", "bar Druckmesser"} << "alt";
    // With the automatic filter on, the groups come from the word of the kind's name.
    QTest::newRow("automatic by the kind's word") << "MK" << true << -1
                                                  << QStringList{"0,01  mm Mikrometer", "0,005 mm Mikrometer"} << "alt";
}

void tst_InstrumentEditController::rangePreselection()
{
    QFETCH(QString, code);
    QFETCH(bool, autoFilter);
    QFETCH(int, answer);
    QFETCH(QStringList, groups);
    QFETCH(QString, remark);
    pick(Step::Kind, QStringLiteral("Typ"), code);
    m_edit->draft().remark = QStringLiteral("alt");
    // The automatic filter is set before the range step starts, because the groups are chosen when
    // that step loads.
    m_edit->setAutoFilter(autoFilter);
    if (answer >= 0)
        m_reg->prompter.answer(Prompter::Answer(answer));
    m_edit->startStep(Step::Range);
    // In every row the filter stays enabled after the range step starts.
    QVERIFY(m_edit->filterEnabled());
    QCOMPARE(rangeGroups(), groups);
    QCOMPARE(m_edit->draft().remark, remark);
    // Exactly one question is asked for MS and none for the other kinds.
    QCOMPARE(m_reg->prompter.records().size(), answer >= 0 ? 1 : 0);
}

void tst_InstrumentEditController::addressStep()
{
    // chooseAddress loads the address list into listModel.
    m_edit->chooseAddress();
    m_edit->chooseRow(rowWith(m_edit->listModel(), QStringLiteral("Adressen_inc"), 21));
    // The chosen address's Adressen_inc value is kept as a string ID.
    QCOMPARE(m_edit->draft().addressId, QStringLiteral("21"));
    // The status line shows the name of the chosen address.
    QCOMPARE(m_edit->statusLine(), QStringLiteral("Peter  Lindner"));
}

// QTEST_GUILESS_MAIN is enough here because the controller is tested without any window.
QTEST_GUILESS_MAIN(tst_InstrumentEditController)
#include "tst_InstrumentEditController.moc"
