/*
 * Tests the Info page's InfoController and its InfoListModel. init creates a fresh register helper
 * and controller for every slot, and the controller is built before the register opens, so it
 * follows that opening and shows the status list at once. cleanup destroys them in reverse order.
 * The due-date marking is tested directly through the static stateMark with a data table. The
 * other slots read model columns by field name through column() and check the status, users,
 * count-by-kind and scrap lists, find, and the deferred reading while the page is off screen.
 */
#include "instruments/InfoController.h"
#include "db/Sql.h"
#include "support/OpenRegister.h"

#include <QSqlRecord>
#include <QTest>

using Mark = InfoListModel::Mark;

// Page "Info": its lists, the marking of the status list, find and the scrap list.
class tst_InfoController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marking_data();
    void marking();
    void stateColumnOnlyIsMarked();
    void statusListOnOpening();
    void listOffScreenIsReadWhenNeeded_data();
    void listOffScreenIsReadWhenNeeded();
    void usersListLeavesOutMissingKindsAndPersons();
    void countByKind();
    void find_data();
    void find();
    void scrapListAndDelete();
    void readOnlyCannotDeleteScrapEntries();

private:
    QStringList column(const QString &name);
    // unique_ptr members let init build fresh objects for every slot and let cleanup choose the
    // order of destruction.
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<InfoController> m_info;
};

void tst_InfoController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_info = std::make_unique<InfoController>(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_InfoController::cleanup()
{
    // The controller goes first because it was given references to the register helper's data,
    // session and prompter.
    m_info.reset();
    m_reg.reset();
}

QStringList tst_InfoController::column(const QString &name)
{
    InfoListModel *m = m_info->model();
    // The column is looked up by field name; an unknown name gives -1, and every value read then
    // comes back empty.
    const int c = m->record().indexOf(name);
    QStringList values;
    for (int r = 0; r < m->rowCount(); ++r)
        values << m->data(m->index(r, c)).toString();
    return values;
}

void tst_InfoController::marking_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QDate>("markingDate");
    QTest::addColumn<int>("mark");
    // A 12-month interval allows 366 days: 01.01.2024 to 01.01.2025 is still InOrder, and one day
    // more is Overdue.
    QTest::newRow("366 days within") << "01.01.2024" << QVariant(12) << "In Ordnung" << QDate(2025, 1, 1) << int(Mark::InOrder);
    QTest::newRow("367 days over") << "01.01.2024" << QVariant(12) << "In Ordnung" << QDate(2025, 1, 2) << int(Mark::Overdue);
    // The limit is counted in days, not calendar months: 01.03.2024 plus one month would be
    // 01.04.2024, yet that day is already Overdue while 31.03 is not.
    QTest::newRow("interval 1: 30 days") << "01.03.2024" << QVariant(1) << "In Ordnung" << QDate(2024, 3, 31) << int(Mark::InOrder);
    QTest::newRow("interval 1: 31 days") << "01.03.2024" << QVariant(1) << "In Ordnung" << QDate(2024, 4, 1) << int(Mark::Overdue);
    // Three months allow 91 days: 01.04.2024 is in order and 02.04.2024 is over.
    QTest::newRow("interval 3: 91 days") << "01.01.2024" << QVariant(3) << "In Ordnung" << QDate(2024, 4, 1) << int(Mark::InOrder);
    QTest::newRow("interval 3: 92 days") << "01.01.2024" << QVariant(3) << "In Ordnung" << QDate(2024, 4, 2) << int(Mark::Overdue);
    // With interval 0 only the same day is in order.
    QTest::newRow("interval 0: same day") << "01.01.2024" << QVariant(0) << "In Ordnung" << QDate(2024, 1, 1) << int(Mark::InOrder);
    QTest::newRow("interval 0: next day") << "01.01.2024" << QVariant(0) << "In Ordnung" << QDate(2024, 1, 2) << int(Mark::Overdue);
    // A last inspection later than the marking date is Implausible rather than in order.
    QTest::newRow("after the marking date") << "02.01.2024" << QVariant(12) << "In Ordnung" << QDate(2024, 1, 1) << int(Mark::Implausible);
    // A missing date gets the plain Normal mark, while an impossible date (31 February) or a
    // non-numeric interval gets NoEvaluation.
    QTest::newRow("empty date") << "" << QVariant(12) << "In Ordnung" << QDate(2024, 1, 1) << int(Mark::Normal);
    QTest::newRow("unreadable date") << "31.02.2020" << QVariant(12) << "In Ordnung" << QDate(2024, 1, 1) << int(Mark::NoEvaluation);
    QTest::newRow("unreadable interval") << "01.01.2024" << QVariant(QStringLiteral("x")) << "In Ordnung" << QDate(2024, 1, 2) << int(Mark::NoEvaluation);
    // A state other than "In Ordnung" is StillValid within the limit and Overdue past it, like an
    // instrument in order.
    QTest::newRow("other state within") << "01.01.2024" << QVariant(12) << "Defekt" << QDate(2024, 6, 1) << int(Mark::StillValid);
    QTest::newRow("other state over") << "01.01.2024" << QVariant(12) << "Defekt" << QDate(2026, 6, 1) << int(Mark::Overdue);
}

void tst_InfoController::marking()
{
    QFETCH(QString, last);
    QFETCH(QVariant, interval);
    QFETCH(QString, state);
    QFETCH(QDate, markingDate);
    QFETCH(int, mark);
    // stateMark is static, so the table runs without reading any register rows.
    QCOMPARE(int(InfoListModel::stateMark(last, interval, state, markingDate)), mark);
}

void tst_InfoController::stateColumnOnlyIsMarked()
{
    InfoListModel *m = m_info->model();
    const int state = m->record().indexOf(QStringLiteral("Zustand"));
    // With marking off, no cell has a background.
    QVERIFY(!m->data(m->index(0, state), Qt::BackgroundRole).isValid());
    m_info->setMarking(true);
    m_info->setMarkingDate(QDate(2013, 11, 10)); // 365 days after 10.11.2012
    // Row 0 turns green, the colour for in order, because the marking date is within 366 days.
    QCOMPARE(m->data(m->index(0, state), Qt::BackgroundRole).value<QColor>(), QColor(0x00, 0xFF, 0x00));
    // Only the Zustand column is coloured; other columns keep no background.
    QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid()); // Kennung keeps its look
    const int ds = column(QStringLiteral("Kennung")).indexOf(QStringLiteral("DS 0001"));
    QVERIFY(!m->data(m->index(ds, state), Qt::BackgroundRole).isValid()); // "Defekt", within: white
    m_info->setMarkingDate(QDate(2014, 1, 1));
    // On 01.01.2014 the same row is past the limit counted from 10.11.2012, and its colour changes
    // to FFA6A6.
    QCOMPARE(m->data(m->index(0, state), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xA6, 0xA6));
}

void tst_InfoController::statusListOnOpening()
{
    QCOMPARE(m_info->shown(), InfoController::Shown::Status);
    // The opened register lists all eight instruments of the test register.
    QCOMPARE(column(QStringLiteral("Kennung")).size(), 8);
    QCOMPARE(m_info->model()->record().fieldName(1), QStringLiteral("Letzte-Prüfung"));
    // An instrument whose state does not exist is not in the status list.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Status = 99 WHERE Kennung = 'MS 0001'")));
    m_info->showStatus();
    QVERIFY(!column(QStringLiteral("Kennung")).contains(QStringLiteral("MS 0001")));
    // The delete button is not shown on the status list.
    QVERIFY(!m_info->deleteVisible());
}

void tst_InfoController::listOffScreenIsReadWhenNeeded_data()
{
    QTest::addColumn<bool>("byFind");
    QTest::newRow("page comes on screen") << false;
    QTest::newRow("Find >") << true;
}

void tst_InfoController::listOffScreenIsReadWhenNeeded()
{
    QFETCH(bool, byFind);
    // The page is off screen while the register opens again: the list waits, the old rows are
    // gone (they belonged to the closed connection).
    m_info->setOnScreen(false);
    m_reg->controller.close();
    // Closing alone does not set the waiting flag; only an opening while off screen does.
    QVERIFY(!m_info->waitingToBeRead());
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->session.registerOpen());
    QVERIFY(m_info->waitingToBeRead());
    // Nothing is read while the page is off screen, so the model stays empty until it is needed.
    QCOMPARE(m_info->model()->rowCount(), 0);
    if (byFind) {
        // find reads the waiting list first and then returns the row of the match.
        const int row = m_info->find(QStringLiteral("MS 0002"));
        QCOMPARE(column(QStringLiteral("Kennung")).value(row), QStringLiteral("MS 0002"));
    } else {
        // Coming back on screen reads the waiting list.
        m_info->setOnScreen(true);
        QCOMPARE(column(QStringLiteral("Kennung")).size(), 8);
    }
    // Either path clears the waiting flag and leaves the status list shown.
    QVERIFY(!m_info->waitingToBeRead());
    QCOMPARE(m_info->shown(), InfoController::Shown::Status);
}

void tst_InfoController::usersListLeavesOutMissingKindsAndPersons()
{
    // Kind 999 and person 999 have no entries, so these instruments drop out of the users list.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Typ = 999 WHERE Kennung = 'MS 0001'")));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Anwender = 999 WHERE Kennung = 'TM 0001'")));
    m_info->setMarking(true);
    m_info->showUsers();
    // Switching to the users list turns the marking off.
    QVERIFY(!m_info->marking());
    const QStringList ids = column(QStringLiteral("Kennung"));
    // Two of the eight instruments are left out.
    QCOMPARE(ids.size(), 6);
    QVERIFY(!ids.contains(QStringLiteral("MS 0001")) && !ids.contains(QStringLiteral("TM 0001")));
    // The users list has four columns.
    QCOMPARE(m_info->model()->record().count(), 4);
    // Ordered by Name 2: the departments (leading blank) first.
    QCOMPARE(column(QStringLiteral("Name 2")).first(), QStringLiteral(" Motorenbau"));
}

void tst_InfoController::countByKind()
{
    // showCountByKind returns true when the counting succeeded.
    QVERIFY(m_info->showCountByKind());
    QStringList rows;
    for (int r = 0; r < m_info->model()->rowCount(); ++r)
        rows << m_info->model()->data(m_info->model()->index(r, 0)).toString() + QLatin1Char('=')
                    + m_info->model()->data(m_info->model()->index(r, 1)).toString();
    // Rows are sorted here because the model's order is not part of the check; the four counts add
    // up to all eight instruments.
    rows.sort();
    QCOMPARE(rows, (QStringList{"Drehmomentschlüssel=2", "Druckmesser=3", "Messschieber=2", "Tiefenmaß=1"}));
}

void tst_InfoController::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << "MS 0002" << true;
    // The match ignores case.
    QTest::newRow("other case") << "ms 0002" << true;
    // Only the whole identifier matches; a prefix finds nothing.
    QTest::newRow("prefix is not enough") << "MS 000" << false;
    // "%" is matched as a literal character, not as an SQL LIKE wildcard.
    QTest::newRow("wildcard is literal") << "MS%" << false;
}

void tst_InfoController::find()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    const int row = m_info->find(text);
    QCOMPARE(row >= 0, found);
    if (found)
        QCOMPARE(column(QStringLiteral("Kennung")).at(row), QStringLiteral("MS 0002"));
    else
        QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Datensatz nicht gefunden ")});
}

void tst_InfoController::scrapListAndDelete()
{
    QVERIFY(m_reg->exec(QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung, Verschrottet) VALUES (1, 'MS 0009', '03.01.2025')")));
    QVERIFY(m_reg->exec(QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung, Verschrottet) VALUES (2, 'MS 0008', '01.02.2024')")));
    m_info->setMarking(true);
    // Showing the scrap list turns the marking off and makes the delete button visible.
    m_info->showScrap();
    QVERIFY(!m_info->marking());
    QVERIFY(m_info->deleteVisible());
    // Ordered by the stored text of Verschrottet.
    QCOMPARE(column(QStringLiteral("Kennung")), (QStringList{"MS 0008", "MS 0009"}));
    // With the No answer, the question is asked and both rows stay.
    m_reg->prompter.answer(Prompter::Answer::No);
    m_info->deleteScrapEntry(0);
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Möchten Sie wirklich diesen Datensatz löschen"));
    QCOMPARE(column(QStringLiteral("Kennung")).size(), 2);
    m_reg->prompter.answer(Prompter::Answer::Yes);
    // With the Yes answer, row 0 (MS 0008) is removed from the table and the list is re-read.
    m_info->deleteScrapEntry(0);
    QCOMPARE(column(QStringLiteral("Kennung")), QStringList{QStringLiteral("MS 0009")});
    // Toggling the marking hides "Löschen" again.
    m_info->setMarking(false);
    QVERIFY(!m_info->deleteVisible());
}

void tst_InfoController::readOnlyCannotDeleteScrapEntries()
{
    QVERIFY(m_reg->exec(QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung) VALUES (1, 'MS 0009')")));
    // Reopening and logging in as guest gives a session in which the delete must do nothing.
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    m_info->showScrap();
    QCOMPARE(column(QStringLiteral("Kennung")).size(), 1);
    // As guest, deleting neither asks nor removes: no prompt is recorded and the row count stays
    // 1.
    m_info->deleteScrapEntry(0);
    QVERIFY(m_reg->prompter.records().isEmpty());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Schrott")).toInt(), 1);
}

// QTEST_GUILESS_MAIN runs the tests with a core application only, since no widget is created.
QTEST_GUILESS_MAIN(tst_InfoController)
#include "tst_InfoController.moc"
