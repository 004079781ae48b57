#include "app/MainWindow.h"
#include "common/Session.h"
#include "common/ui/ListItems.h"
#include "masterdata/ui/LoginBox.h"
#include "register/RegisterData.h"
#include "reports/ui/PrintPage.h"
#include "reports/ui/SelectionPanel.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "testmodule/BenchController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/ui/BenchPanel.h"
#include "testmodule/ui/TestModulePage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// One instrument calibrated end to end through the real page: the test list, a module, the
// instrument, the visual check, the readings with Enter, saving.
class tst_BenchPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void calibrateOneInstrument();
    void numberFieldsTakeOnlyNumbers();
    void inspectorTurnsGreenWhenTyped();
    void kindListComesFromTheRegister();
    void quickSelection();
    void firstAddressIsTheClientUntilChosen();
    void leavingToleranceComputes_data();
    void leavingToleranceComputes();
    void buttonsByName_data();
    void buttonsByName();
    void summaryCancelClosesTheBox();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_BenchPage::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    const QString file = m_env->filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(file));
    m_session = std::make_unique<Session>();
    m_window = std::make_unique<MainWindow>(*m_session, m_prompter, file);
    m_window->resize(1280, 900);
    m_window->show();
    QTRY_VERIFY(m_session->registerOpen());
    m_window->loginBox()->passwordField()->setText(QStringLiteral("lumpi"));
    m_window->loginBox()->okButton()->click();
    QVERIFY(m_session->loggedIn());
    m_window->testModulePage()->inspectorName()->setEditText(QStringLiteral("Jürgen Müller"));
}

void tst_BenchPage::calibrateOneInstrument()
{
    // The test list of the calipers.
    m_window->selectPage(PageId::Print);
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    selection->filterField()->setEditText(QStringLiteral("MS"));
    selection->pruefListe()->click();
    QCOMPARE(selection->countLabel()->text(), QStringLiteral("Daten 2"));

    // A module for the campaign, opened through "Prüfmodul laden".
    const QString module = m_env->filePath(QStringLiteral("Kalibrierung 2026.kbb"));
    QVERIFY(TestModuleFile::create(module, TestRegister::password(), {}).isEmpty());
    m_window->selectPage(PageId::TestModule);
    TestModulePage *page = m_window->testModulePage();
    page->showTab(TestModuleTab::Bench);
    m_prompter.answerText(module);
    QCOMPARE(page->loadModuleButton()->text(), QStringLiteral("Prüfmodul laden"));
    page->loadModuleButton()->click();
    QVERIFY(m_window->testModule().isOpen());
    QCOMPARE(page->protocolLabel()->text(), module);

    // Pick MS 0001 and confirm the visual check.
    BenchPanel *bench = m_window->benchPanel();
    QTableView *grid = bench->selectionGrid();
    QCOMPARE(grid->model()->rowCount(), 2);
    int row = -1;
    for (int r = 0; r < 2; ++r)
        if (grid->model()->data(grid->model()->index(r, 0)).toString() == QLatin1String("MS 0001"))
            row = r;
    QVERIFY(row >= 0);
    m_prompter.clear();
    m_prompter.answer(Prompter::Answer::Yes);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    QCOMPARE(bench->identifierField()->text(), QStringLiteral("MS 0001"));
    QVERIFY(m_prompter.messages().first().startsWith(QStringLiteral("MS 0001 Messschieber\n\n Sichtprüfung:  ")));
    QVERIFY(!bench->field(0, 2)->text().isEmpty()); // the references are loaded
    QVERIFY(!bench->field(0, 3)->text().isEmpty()); // and their permitted deviations

    // Type each reading as the reference shows it and press Enter; the cursor moves on.
    BenchController &controller = m_window->benchController();
    for (int step = 0; step < 8 && controller.focus() == BenchController::Focus::Measured; ++step) {
        QLineEdit *field = bench->measuredField(controller.focusRow());
        QVERIFY(field->hasFocus());
        field->setFocus();
        const QString reference = bench->field(controller.focusRow(), 2)->text().trimmed();
        field->clear();
        QTest::keyClicks(field, QString(reference).replace(QLatin1Char(','), QLatin1Char('.'))); // a full stop becomes a comma
        QTest::keyClick(field, Qt::Key_Return);
    }
    QVERIFY(bench->releasedChoice()->isChecked());
    QCOMPARE(bench->field(0, 6)->text(), QStringLiteral("in Ordnung"));

    // Save: the summary first, then the record and the register.
    m_prompter.clear();
    bench->buttons().save->click();
    QVERIFY(bench->summaryBox()->isVisible());
    const QString nextTest = QDate::currentDate().addDays(1).addMonths(12).toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(bench->nextTestDateField()->text(), nextTest);
    // The box can be dragged by its body.
    QGroupBox *summary = bench->summaryBox();
    const QPoint before = summary->pos();
    const QPoint grip(summary->width() / 2, 6);
    QMouseEvent press(QEvent::MouseButtonPress, grip, summary->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(summary, &press);
    const QPoint to = grip + QPoint(40, 30);
    QMouseEvent move(QEvent::MouseMove, to, summary->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(summary, &move);
    QCOMPARE(summary->pos(), before + QPoint(40, 30));
    bench->buttons().summaryOk->click();
    QVERIFY(!bench->summaryBox()->isVisible());
    QCOMPARE(m_prompter.beeps(), 1);

    QSqlQuery q(m_window->testModule().db());
    QVERIFY(q.exec(QStringLiteral("SELECT Kennung, Ergebnis, Prüfer, [1 Messwert], Colorfeld1, R1 FROM Kalibrierliste")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("MS 0001"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Jürgen Müller"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("in Ordnung"));
    QCOMPARE(q.value(5).toString(), nextTest);
    QVERIFY(!q.next());
    q.finish();
    QSqlQuery r(m_window->registerData().db());
    QVERIFY(r.exec(QStringLiteral("SELECT [Letzte-Prüfung], Status FROM Verwaltung WHERE Kennung = 'MS 0001'")) && r.next());
    QCOMPARE(r.value(0).toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(r.value(1).toInt(), 1);
    r.finish();
    // The module page counts the record.
    QCOMPARE(bench->recordCountLabel()->text(), QStringLiteral("1"));
    QCOMPARE(m_window->testModule().recordCount(), 1);
}

void tst_BenchPage::numberFieldsTakeOnlyNumbers()
{
    BenchPanel *bench = m_window->benchPanel();
    QLineEdit *field = bench->measuredField(0);
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("4a1.3-x"));
    QCOMPARE(field->text(), QStringLiteral("41,3"));
    QLineEdit *interval = bench->intervalField();
    interval->clear();
    QTest::keyClicks(interval, QStringLiteral("1z2"));
    QCOMPARE(interval->text(), QStringLiteral("12"));
}

void tst_BenchPage::inspectorTurnsGreenWhenTyped()
{
    const QString moneyGreen = BenchColors::moneyGreen().name();
    QComboBox *inspector = m_window->testModulePage()->inspectorName();
    // Filled in by the program: the text reaches the bench, the field keeps its colour.
    inspector->setEditText(QStringLiteral("Anna Berg"));
    QCOMPARE(m_window->benchController().inspector().text, QStringLiteral("Anna Berg"));
    QVERIFY(!inspector->styleSheet().contains(moneyGreen));
    inspector->lineEdit()->clear();
    QTest::keyClicks(inspector->lineEdit(), QStringLiteral("Meier"));
    QVERIFY(inspector->styleSheet().contains(moneyGreen));
    QCOMPARE(m_window->benchController().inspector().text, QStringLiteral("Meier"));
}

void tst_BenchPage::kindListComesFromTheRegister()
{
    QComboBox *kind = m_window->benchPanel()->kindField();
    const auto enterAndRead = [kind] {
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(kind, &focusIn);
        return itemsOf(kind);
    };
    QStringList shown = enterAndRead();
    QCOMPARE(shown.first(), QString());
    QVERIFY(shown.contains(QStringLiteral("Messschieber")));
    // A kind renamed meanwhile: the list has the same length but must show the new name.
    QSqlQuery q(m_window->registerData().db());
    QVERIFY(q.exec(QStringLiteral("UPDATE Werkzeug SET Werkzeugname = 'Schieblehre' WHERE Werkzeugname = 'Messschieber'")));
    shown = enterAndRead();
    QVERIFY(shown.contains(QStringLiteral("Schieblehre")));
    QVERIFY(!shown.contains(QStringLiteral("Messschieber")));
    QVERIFY(q.exec(QStringLiteral("UPDATE Werkzeug SET Werkzeugname = 'Messschieber' WHERE Werkzeugname = 'Schieblehre'")));
}

// The quick selection lists what the filter field of "Druck - Prüfvorlage" lists; a double-click
// or choosing an entry builds the "Prüfliste" for its text.
void tst_BenchPage::quickSelection()
{
    BenchPanel *bench = m_window->benchPanel();
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    QComboBox *quick = bench->quickSelection();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(quick, &focusIn);
    const QStringList shown = itemsOf(quick);
    QCOMPARE(shown, selection->filterEntries());
    QCOMPARE(shown.first(), QString());
    QVERIFY(shown.contains(QStringLiteral("DS")));

    quick->setEditText(QStringLiteral("DS"));
    QTest::mouseDClick(quick->lineEdit(), Qt::LeftButton);
    QCOMPARE(selection->filterField()->currentText(), QStringLiteral("DS"));
    QCOMPARE(selection->countLabel()->text(), QStringLiteral("Daten 2"));

    const int tm = quick->findText(QStringLiteral("TM"));
    QVERIFY(tm > 0);
    quick->setCurrentIndex(tm);
    emit quick->activated(tm);
    QCOMPARE(selection->filterField()->currentText(), QStringLiteral("TM"));
    QCOMPARE(selection->countLabel()->text(), QStringLiteral("Daten 1"));
    QCOMPARE(m_window->benchController().quickSelectionColor(), BenchColors::yellow());
}

void tst_BenchPage::firstAddressIsTheClientUntilChosen()
{
    TestModulePage *page = m_window->testModulePage();
    QVERIFY(page->addressGrid()->model()->rowCount() > 1);
    TestModuleController &controller = m_window->testModuleController();
    QCOMPARE(controller.clientAddressRow(), 0);
    page->addressGrid()->setCurrentIndex(page->addressGrid()->model()->index(1, 0));
    QCOMPARE(controller.clientAddressRow(), 1);
}

void tst_BenchPage::leavingToleranceComputes_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("computes");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("mouse elsewhere") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("own list opened") << int(Qt::PopupFocusReason) << false;
}

// Leaving "Toleranz" runs the computation; opening its own list is not leaving it.
void tst_BenchPage::leavingToleranceComputes()
{
    QFETCH(int, reason);
    QFETCH(bool, computes);
    m_window->benchController().setRange(QString());
    m_prompter.clear();
    QFocusEvent focusOut(QEvent::FocusOut, Qt::FocusReason(reason));
    QCoreApplication::sendEvent(m_window->benchPanel()->toleranceField(), &focusOut);
    QCOMPARE(m_prompter.records().isEmpty(), !computes);
    if (computes)
        QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Messbereich fehlt."));
}

void tst_BenchPage::buttonsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("member"); // index into the panel's buttons, in their order
    const char *const rows[][2] = {{"createSelectionButton", "Prüfliste  erstellen"},
                                   {"chooseReferenceButton", "Referenz auswählen"},
                                   {"computeTolerancesButton", "Toleranz  berechnen"},
                                   {"evaluateButton", "Auswerten"},
                                   {"clearInputsButton", "Del Eingabefelder"},
                                   {"saveButton", "Speichern"},
                                   {"helpButton", "H"},
                                   {"previousNormalsButton", "<"},
                                   {"nextNormalsButton", ">"},
                                   {"newNormalsButton", "+  Neu"},
                                   {"changeNormalsButton", "Ändern"},
                                   {"summaryOkButton", "OK"},
                                   {"summaryCancelButton", "Abbrechen"}};
    int member = 0;
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromUtf8(row[1]) << member++;
}

// Every button the panel wires is its typed member, found by its object name, with its caption.
void tst_BenchPage::buttonsByName()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, member);
    BenchPanel *bench = m_window->benchPanel();
    const BenchPanel::Buttons &b = bench->buttons();
    const QPushButton *members[] = {b.createSelection, b.chooseReference, b.computeTolerances, b.evaluate, b.clearInputs,
                                    b.save, b.help, b.previousNormals, b.nextNormals, b.newNormals, b.changeNormals,
                                    b.summaryOk, b.summaryCancel};
    const QList<QPushButton *> found = bench->findChildren<QPushButton *>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first(), members[member]);
    QCOMPARE(found.first()->text(), caption);
}

// "Abbrechen" of the summary box closes it without saving.
void tst_BenchPage::summaryCancelClosesTheBox()
{
    BenchPanel *bench = m_window->benchPanel();
    BenchController &controller = m_window->benchController();
    const int records = m_window->testModule().recordCount();
    m_prompter.clear();
    bench->buttons().save->click();
    QVERIFY(bench->summaryBox()->isVisible());
    bench->buttons().summaryCancel->click();
    QVERIFY(!bench->summaryBox()->isVisible());
    QVERIFY(!controller.summary().visible);
    QCOMPARE(m_window->testModule().recordCount(), records);
}

QTEST_MAIN(tst_BenchPage)
#include "tst_BenchPage.moc"
