/*
 * Drives ChangeLogDialog through its ChangeLogController on an open test register whose log is
 * rebuilt before every test: 250 changes of instrument 7 plus two entries of instrument 8, all
 * written as Admin. The tests check what a login without administration rights sees, the
 * administrator's filters, sorting and paging, the verify run's progress bar and outcome, and
 * opening the dialog from the overview page of a full main window. cleanup drops the register and
 * clears the actor, so each test starts fresh.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/PageId.h"
#include "db/Transaction.h"
#include "instruments/OverviewController.h"
#include "instruments/ui/OverviewPage.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogController.h"
#include "register/ui/ChangeLogDialog.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// Page "Änderungsprotokoll" as a user works it: what each login sees, the filters, a click on the
// grid's head, the page buttons, "Protokoll prüfen" with its bar, and the way there from
// "Übersicht".
class tst_ChangeLogDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginWithoutAdministrationSeesItsInstrumentOnly();
    void administratorFiltersSortsAndPages();
    void verifyShowsItsOutcome();
    void overviewOpensTheCurrentInstrumentsChanges();

private:
    QStringList column(ChangeLogDialog &dialog, int column) const;

    TestEnvironment m_env;
    std::unique_ptr<OpenRegister> m_reg;
};

void tst_ChangeLogDialog::init()
{
    // A new register per test function keeps the filters and rights changed in one test from
    // reaching the next.
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // Emptying the log and resetting its counter numbers the new entries from 1, so the newest is
    // 252 and the oldest 1.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM [Änderungsprotokoll]")));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Inc SET [ÄnderungsprotokollInc] = 0")));
    // 250 changes of instrument 7 ("AB 7"), then one each of a person and instrument 8.
    QList<ChangeEntry> entries;
    // Identifiers are zero-padded to three digits, "AB 001" to "AB 250", which the sorting and
    // filter checks rely on.
    for (int i = 1; i <= 250; ++i)
        entries << ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Namen"), 7, QStringLiteral("AB %1").arg(i, 3, 10, QLatin1Char('0')),
                               QStringLiteral("Ort"), {}, QString::number(i), {}};
    entries << ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 8, QStringLiteral("Öl 1"),
                           QStringLiteral("Bemerkung"), QStringLiteral("alt"), QStringLiteral("neu"), {}};
    entries << ChangeEntry{QStringLiteral("verschrottet"), QStringLiteral("Verwaltung"), 8, QStringLiteral("Öl 1"), {}, {}, {},
                           QStringLiteral("gebrochen")};
    // Instrument 8 holds what its last entry says.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Bemerkung = 'neu' WHERE ID_Verwaltung = 8")));
    ChangeLog::setActor(1, QStringLiteral("Admin"));
    Transaction t(m_reg->data.db());
    QVERIFY(ChangeLog::append(m_reg->data.db(), entries));
    QVERIFY(t.commit());
    // Clearing the prompter leaves each test with only the messages it causes.
    m_reg->prompter.clear();
}

void tst_ChangeLogDialog::cleanup()
{
    m_reg.reset();
    ChangeLog::clearActor();
}

// Collects the text of every row in one column; each of those cells must hold an item.
QStringList tst_ChangeLogDialog::column(ChangeLogDialog &dialog, int c) const
{
    QStringList texts;
    for (int row = 0; row < dialog.grid()->rowCount(); ++row)
        texts << dialog.grid()->item(row, c)->text();
    return texts;
}

void tst_ChangeLogDialog::loginWithoutAdministrationSeesItsInstrumentOnly()
{
    // Lowering the level to ReadWrite takes away administration, which restricts the dialog to the
    // one instrument.
    Rights rights = m_reg->session.rights();
    rights.level = Rights::ReadWrite;
    m_reg->session.setRights(rights);
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(controller.showInstrument(8, QStringLiteral("Öl 1")));
    ChangeLogDialog dialog(controller);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("changeLogTitle"))->text(), QStringLiteral("Änderungen von Öl 1"));
    // Newest first: the scrapping, written last, comes at the top.
    QCOMPARE(column(dialog, ChangeLogBrowser::Action), (QStringList{"verschrottet", "geändert"}));
    // A field the entry does not carry shows as an empty string.
    QCOMPARE(column(dialog, ChangeLogBrowser::Reason), (QStringList{"gebrochen", ""}));
    QCOMPARE(column(dialog, ChangeLogBrowser::Old), (QStringList{"", "alt"}));
    // Neither the whole log nor its check, and no filter that would lead elsewhere.
    for (QWidget *hidden : std::initializer_list<QWidget *>{dialog.wholeLogButton(), dialog.verifyButton(),
                                                            dialog.identifierFilter(), dialog.tableFilter()})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(dialog.userFilter()->isVisible());
    // Two entries fit on one page, so there is no next page.
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 1, 2 Einträge"));
    QVERIFY(!dialog.nextPageButton()->isEnabled());
}

void tst_ChangeLogDialog::administratorFiltersSortsAndPages()
{
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(controller.showInstrument(8, QStringLiteral("Öl 1")));
    ChangeLogDialog dialog(controller);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.wholeLogButton()->isVisible());
    QTest::mouseClick(dialog.wholeLogButton(), Qt::LeftButton);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("changeLogTitle"))->text(),
             QStringLiteral("Änderungsprotokoll des Verzeichnisses"));
    QVERIFY(dialog.identifierFilter()->isVisible());
    QVERIFY(!dialog.wholeLogButton()->isVisible());
    // With 200 rows per page, 252 entries make 2 pages: 200 rows on the first, 52 on the second,
    // whose last row is entry 1.
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 2, 252 Einträge"));
    QCOMPARE(dialog.grid()->rowCount(), 200);
    QCOMPARE(dialog.grid()->item(0, ChangeLogBrowser::Number)->text(), QStringLiteral("252"));
    // The page buttons.
    QTest::mouseClick(dialog.nextPageButton(), Qt::LeftButton);
    QCOMPARE(dialog.grid()->rowCount(), 52);
    QCOMPARE(dialog.grid()->item(51, ChangeLogBrowser::Number)->text(), QStringLiteral("1"));
    QVERIFY(!dialog.nextPageButton()->isEnabled());
    QTest::mouseClick(dialog.firstPageButton(), Qt::LeftButton);
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 2, 252 Einträge"));
    // A click on the head of "Kennung" sorts by it in German order ("Öl" among the O).
    QHeaderView *head = dialog.grid()->horizontalHeader();
    // The click lands 5 pixels inside the left edge of the Kennung section, at half the head's
    // height.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(ChangeLogBrowser::Key) + 5, head->height() / 2));
    QCOMPARE(controller.browser().orderColumn(), ChangeLogBrowser::Key);
    // Whichever direction the first click picks, the top row must be the extreme: "AB 001"
    // ascending, or "Öl 1" descending, as Ö sorts with O after A.
    const Qt::SortOrder first = controller.browser().order();
    QCOMPARE(dialog.grid()->item(0, ChangeLogBrowser::Key)->text(),
             first == Qt::AscendingOrder ? QStringLiteral("AB 001") : QStringLiteral("Öl 1"));
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(ChangeLogBrowser::Key) + 5, head->height() / 2));
    // A second click on the same head reverses the order.
    QVERIFY(controller.browser().order() != first);
    // The table filter offers the tables of the log; the identifier filter applies on Enter.
    QComboBox *tables = dialog.tableFilter();
    // "alle" plus the two tables found in the log, Namen and Verwaltung.
    QCOMPARE(tables->count(), 3);
    QCOMPARE(tables->itemText(0), QStringLiteral("alle"));
    tables->setCurrentIndex(tables->findText(QStringLiteral("Verwaltung")));
    // Choosing a table applies at once and leaves instrument 8's two entries.
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 1, 2 Einträge"));
    tables->setCurrentIndex(0);
    dialog.identifierFilter()->setFocus();
    QTest::keyClicks(dialog.identifierFilter(), QStringLiteral("ab 12"));
    QTest::keyClick(dialog.identifierFilter(), Qt::Key_Return);
    // The match ignores case, so "ab 12" keeps AB 120 to AB 129, 10 entries; "AB 012" does not
    // match because its 0 interrupts the text.
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 1, 10 Einträge"));
    // Emptying the field shows everything again.
    dialog.identifierFilter()->clear();
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 2, 252 Einträge"));
    // A time span: nothing was written yesterday.
    dialog.fromDate()->setDate(QDate::currentDate().addDays(-1));
    dialog.toDate()->setDate(QDate::currentDate().addDays(-1));
    // The dates alone filter nothing until the span box is checked.
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 2, 252 Einträge"));
    dialog.spanFilter()->setChecked(true);
    // An empty result still shows page 1 of 1, and printing is disabled with nothing to print.
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 1, 0 Einträge"));
    QVERIFY(!dialog.printButton()->isEnabled());
    // A span from yesterday to today covers every entry again.
    dialog.toDate()->setDate(QDate::currentDate());
    QCOMPARE(dialog.pageLabel()->text(), QStringLiteral("Seite 1 von 2, 252 Einträge"));
    // None of these actions may raise a prompt.
    QVERIFY(m_reg->prompter.messages().isEmpty());
}

void tst_ChangeLogDialog::verifyShowsItsOutcome()
{
    ChangeLogController controller(m_reg->data, m_reg->session, m_reg->prompter);
    QVERIFY(controller.showAll());
    ChangeLogDialog dialog(controller);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    bool barShown = false;
    // At every progress signal this records whether the bar was ever seen, and checks that paging,
    // printing and the verify button are locked, with the button turned into cancel.
    connect(&controller, &ChangeLogController::verifyProgress, this, [&] {
        barShown = barShown || dialog.verifyProgress()->isVisible();
        // Nothing else can be started meanwhile.
        QVERIFY(!dialog.nextPageButton()->isEnabled());
        QVERIFY(!dialog.printButton()->isEnabled());
        QCOMPARE(dialog.verifyButton()->text(), QStringLiteral("&Abbrechen"));
    });
    QTest::mouseClick(dialog.verifyButton(), Qt::LeftButton);
    // These checks follow the click directly, so the verify run must have finished by the time
    // mouseClick returns.
    QVERIFY(barShown);
    QVERIFY(!dialog.verifyProgress()->isVisible());
    const QString intact = QStringLiteral("Das Änderungsprotokoll ist unversehrt: 252 Einträge geprüft.");
    // The outcome goes both to the prompter and to the result label.
    QCOMPARE(m_reg->prompter.messages(), QStringList{intact});
    QCOMPARE(dialog.verifyResult()->text(), intact);
    // After the run the button gets its normal text back, and paging and printing are enabled
    // again.
    QCOMPARE(dialog.verifyButton()->text(), QStringLiteral("Protokoll &prüfen"));
    QVERIFY(dialog.nextPageButton()->isEnabled());
    QVERIFY(dialog.printButton()->isEnabled());
}

void tst_ChangeLogDialog::overviewOpensTheCurrentInstrumentsChanges()
{
    Session session;
    // This window opens its own fresh register from m_env but shares the prompter.
    auto window = openWindowOnFreshRegister(m_env, session, m_reg->prompter, QStringLiteral("Fenster.czw"));
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(logInThroughBox(*window));
    window->selectPage(PageId::Overview);
    const OverviewController::Details &d = window->app().overviewController().details();
    // An instrument must be current on the overview, since the dialog is titled with its
    // identifier.
    QVERIFY(d.id >= 0);
    // Messages from opening the window and logging in are cleared, so only the dialog's messages
    // count.
    m_reg->prompter.clear();
    QTest::mouseClick(window->overviewPage()->changeLogButton(), Qt::LeftButton);
    auto *dialog = window->findChild<ChangeLogDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("changeLogTitle"))->text(),
             QStringLiteral("Änderungen von %1").arg(d.identifier));
    // Within the window, and the window behind waits: nothing there writes while the log is
    // read or checked.
    QVERIFY(dialog->width() <= window->width() && dialog->height() <= window->height());
    // The dialog is modal, so the window behind it takes no input.
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    QVERIFY(m_reg->prompter.messages().isEmpty());
    dialog->close();
}

// QTEST_MAIN creates a full QApplication, which the shown widgets need.
QTEST_MAIN(tst_ChangeLogDialog)
#include "tst_ChangeLogDialog.moc"
