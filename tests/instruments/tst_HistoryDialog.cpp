/*
 * Tests the history dialog, which is built over a HistoryController, for the register entry MS
 * 0001. initTestCase opens the shared register once, logs in and writes a three-calibration
 * fixture whose last result fails. Each test then makes its own controller and calls show for MS
 * 0001 before it constructs the dialog on top of it. The tests compare the dialog's table, chart
 * series and axis with what the controller reports. They also drive the buttons through the shared
 * prompter, which is cleared afterwards so that no queued answer or record leaks into the next
 * slot.
 */
#include "instruments/HistoryController.h"
#include "instruments/ui/HistoryDialog.h"
#include "support/HistoryFixture.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTest>

// The "Verlauf" dialog on a register with a known history: the table, the chart's series as the
// model gives them, the zoom, "Bild speichern" and "Intervall übernehmen".
class tst_HistoryDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTableAndChart();
    void zoomsToTheChosenRange();
    void savesPngAndPdf();
    void takesOverTheIntervalWhenAsked();

private:
    // Members are constructed in declaration order, so this environment exists before m_reg and
    // lives as long as the test object.
    TestEnvironment m_env;
    // One register is shared by every slot, so the fixture written in initTestCase is seen by all
    // of them. Changes made by one slot, such as the interval set in
    // takesOverTheIntervalWhenAsked, stay for later ones.
    OpenRegister m_reg;
};

void tst_HistoryDialog::initTestCase()
{
    QVERIFY(m_reg.open());
    QVERIFY(m_reg.logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // MS 0001: three calibrations a year apart, point 1 drifting, the last one failed at point 2.
    HistoryFixture history;
    // The "Nicht freigegeben" cell in row 0 and the single failed chart point checked in
    // showsTableAndChart both depend on this flag.
    history.lastFails = true;
    QString error;
    QVERIFY2(history.write(m_reg.data.db(), QStringLiteral("MS 0001"), &error), qPrintable(error));
    // Prompts raised while writing the fixture are dropped so that later checks of messages() and
    // records() see only their own prompts.
    m_reg.prompter.clear();
}

void tst_HistoryDialog::showsTableAndChart()
{
    HistoryController controller(m_reg.data, m_reg.prompter);
    // The advice is computed with default settings; both this test and
    // takesOverTheIntervalWhenAsked rely on an advised next date existing.
    controller.setSettings(IntervalAdvice::Settings());
    QVERIFY(controller.show(QStringLiteral("MS 0001")));
    HistoryDialog dialog(controller, m_reg.prompter);
    QCOMPARE(dialog.table()->rowCount(), 3);
    // Row 0 holds the newest calibration (2023) and row 2 the oldest (the 2021 report in column
    // 3), so the table runs newest first.
    QCOMPARE(dialog.table()->item(0, 0)->text(), QStringLiteral("01.03.2023 08:00"));
    QCOMPARE(dialog.table()->item(0, 1)->text(), QStringLiteral("Nicht freigegeben"));
    QCOMPARE(dialog.table()->item(2, 3)->text(), QStringLiteral("Prüfbericht 2021.kbb"));
    // There are two check points; choosing index 1 selects point 2, and the chart title follows
    // that choice.
    QCOMPARE(dialog.pointChoice()->count(), 2);
    dialog.pointChoice()->setCurrentIndex(1);
    QChart *chart = dialog.chartView()->chart();
    QCOMPARE(chart->title(), QStringLiteral("Prüfpunkt 2: Abweichung"));
    // The chart draws the model's series: band, deviations, the failed point, the advised date.
    const InstrumentHistory::Series expected = controller.history().series().at(1);
    QList<QPointF> deviations, failed;
    // Series are found by name, not by position; each static_cast relies on that name belonging to
    // a series of that type.
    for (QAbstractSeries *s : chart->series()) {
        if (s->name() == QLatin1String("Abweichung"))
            deviations = static_cast<QLineSeries *>(s)->points();
        if (s->name() == QLatin1String("Abweichung nicht in Ordnung"))
            failed = static_cast<QScatterSeries *>(s)->points();
    }
    QCOMPARE(deviations, expected.deviations);
    QCOMPARE(failed, expected.failed);
    // Only the last calibration failed at point 2, so exactly one failed point is expected.
    QCOMPARE(failed.size(), 1);
    // The dereference in the loop below requires this optional date to be set.
    QVERIFY(controller.advisedNextDate());
    bool nextShown = false;
    for (QAbstractSeries *s : chart->series())
        nextShown |= s->name() == QStringLiteral("empfohlene nächste Prüfung %1").arg(controller.advisedNextDate()->toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(nextShown);
    QVERIFY(dialog.takeOverButton()->isEnabled());
}

void tst_HistoryDialog::zoomsToTheChosenRange()
{
    HistoryController controller(m_reg.data, m_reg.prompter);
    QVERIFY(controller.show(QStringLiteral("MS 0001")));
    HistoryDialog dialog(controller, m_reg.prompter);
    // The first horizontal axis is assumed to be a QDateTimeAxis; the date checks below read its
    // min and max.
    auto *axis = static_cast<QDateTimeAxis *>(dialog.chartView()->chart()->axes(Qt::Horizontal).first());
    // Before any date edit, the axis starts at 01.02.2021, which is earlier than the oldest
    // calibration (01.03.2021).
    QCOMPARE(axis->min().date(), QDate(2021, 2, 1));
    dialog.fromDate()->setDate(QDate(2022, 1, 1));
    dialog.toDate()->setDate(QDate(2023, 6, 1));
    // Setting the date edits moves the axis at once, with no extra call or button.
    QCOMPARE(axis->min().date(), QDate(2022, 1, 1));
    QCOMPARE(axis->max().date(), QDate(2023, 6, 1));
}

void tst_HistoryDialog::savesPngAndPdf()
{
    HistoryController controller(m_reg.data, m_reg.prompter);
    QVERIFY(controller.show(QStringLiteral("MS 0001")));
    HistoryDialog dialog(controller, m_reg.prompter);
    // The dialog gets a definite size before the chart is rendered to an image.
    dialog.resize(800, 600);
    const QString png = m_reg.dir.filePath(QStringLiteral("verlauf.png"));
    // The queued text is the path that the save prompt returns when the button asks for a file
    // name.
    m_reg.prompter.answerText(png);
    dialog.saveImageButton()->click();
    // The last prompt record is the file question with the title "Bild speichern", so the button
    // asked before writing.
    QCOMPARE(m_reg.prompter.records().last().text, QStringLiteral("Bild speichern"));
    // A null QImage would mean the file is missing or is not a readable image.
    QVERIFY(!QImage(png).isNull());
    const QString pdf = m_reg.dir.filePath(QStringLiteral("verlauf.pdf"));
    // saveChart is called directly with a .pdf path; the first five bytes show that a PDF was
    // written rather than an image.
    QVERIFY(dialog.saveChart(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // A folder that does not exist: said, not swallowed.
    m_reg.prompter.clear();
    const QString missing = m_reg.dir.filePath(QStringLiteral("fehlt/verlauf.png"));
    // saveChart returns false when the folder does not exist, and no file is created.
    QVERIFY(!dialog.saveChart(missing));
    // The message names the full path that could not be written.
    QCOMPARE(m_reg.prompter.messages(), QStringList{QStringLiteral("Das Bild kann nicht geschrieben werden:\n%1").arg(missing)});
    QCOMPARE(m_reg.prompter.records().last().kind, Prompter::Kind::Error);
    m_reg.prompter.clear();
}

void tst_HistoryDialog::takesOverTheIntervalWhenAsked()
{
    HistoryController controller(m_reg.data, m_reg.prompter);
    controller.setSettings(IntervalAdvice::Settings());
    QVERIFY(controller.show(QStringLiteral("MS 0001")));
    HistoryDialog dialog(controller, m_reg.prompter);
    // The last result failed (6 months), and point 2 is beyond its limit already (1 month).
    QVERIFY2(controller.advice().months == 1, qPrintable(controller.adviceText()));
    m_reg.prompter.clear();
    // The Yes answers the confirmation that the take-over button asks.
    m_reg.prompter.answer(Prompter::Answer::Yes);
    dialog.takeOverButton()->click();
    // The question shows the old interval (12) and the advised one (1).
    QCOMPARE(m_reg.prompter.messages(), QStringList{QStringLiteral("Prüfintervall von MS 0001 von 12 auf 1 Monat ändern?")});
    // The database is read back to prove that the new interval was stored, not only shown.
    QCOMPARE(m_reg.scalar(QStringLiteral("SELECT Intervall FROM Verwaltung WHERE Kennung = 'MS 0001'")).toInt(), 1);
    // The queued Yes must have been used, so the button did ask.
    QVERIFY(m_reg.prompter.allAnswersUsed());
    m_reg.prompter.clear();
}

// QTEST_MAIN gives the test a widget application, which the dialog and chart view need.
QTEST_MAIN(tst_HistoryDialog)
#include "tst_HistoryDialog.moc"
