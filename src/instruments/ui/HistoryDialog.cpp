/*
 * Builds the "Verlauf" dialog and redraws it from HistoryController. refresh fills the title, the
 * advice, the calibration table and the test-point choice, then calls drawChart. drawChart
 * rebuilds the chart for the chosen point and resets the date range, which applyRange then applies
 * to the time axis. The controller's changed signal triggers refresh; the date edits trigger
 * applyRange. saveImage asks the prompter for a path, and saveChart writes the chart and leaves
 * the outcome to the controller's chartSaved.
 */
#include "instruments/ui/HistoryDialog.h"

#include "common/DateText.h"
#include "instruments/HistoryController.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

QPushButton *namedButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Converts a date to its midnight, so the advised-date line and the axis range use the same x
// values that InstrumentHistory::x uses.
QDateTime at(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

HistoryDialog::HistoryDialog(HistoryController &controller, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_prompter(prompter)
{
    setObjectName(QStringLiteral("historyDialog"));
    setWindowTitle(QStringLiteral("Verlauf"));
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("historyTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setAccessibleName(QStringLiteral("Kalibrierungen"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Ergebnis"), QStringLiteral("Prüfer"),
                                        QStringLiteral("Modul"), QStringLiteral("Befund")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->setMaximumHeight(150);
    layout->addWidget(m_table);

    auto *controls = new QHBoxLayout;
    auto *pointLabel = new QLabel(QStringLiteral("Prüfpunkt"), this);
    m_point = new QComboBox(this);
    m_point->setObjectName(QStringLiteral("historyPoint"));
    m_point->setAccessibleName(pointLabel->text());
    pointLabel->setBuddy(m_point);
    auto *fromLabel = new QLabel(QStringLiteral("von"), this);
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("historyFrom"));
    m_from->setAccessibleName(QStringLiteral("Zeitraum von"));
    m_from->setCalendarPopup(true);
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(QStringLiteral("bis"), this);
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("historyTo"));
    m_to->setAccessibleName(QStringLiteral("Zeitraum bis"));
    m_to->setCalendarPopup(true);
    toLabel->setBuddy(m_to);
    m_wholeRange = namedButton(QStringLiteral("Ganzer Zeitraum"), QStringLiteral("historyWholeRange"), this);
    controls->addWidget(pointLabel);
    controls->addWidget(m_point, 1);
    controls->addWidget(fromLabel);
    controls->addWidget(m_from);
    controls->addWidget(toLabel);
    controls->addWidget(m_to);
    controls->addWidget(m_wholeRange);
    layout->addLayout(controls);

    m_chartView = new QChartView(new QChart, this);
    m_chartView->setObjectName(QStringLiteral("historyChart"));
    m_chartView->setAccessibleName(QStringLiteral("Abweichung über der Zeit"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(220);
    layout->addWidget(m_chartView, 1);

    m_advice = new QLabel(this);
    m_advice->setObjectName(QStringLiteral("historyAdvice"));
    m_advice->setWordWrap(true);
    layout->addWidget(m_advice);

    auto *buttons = new QHBoxLayout;
    m_saveImage = namedButton(QStringLiteral("Bild speichern"), QStringLiteral("historySaveImage"), this);
    m_takeOver = namedButton(QStringLiteral("Intervall übernehmen"), QStringLiteral("takeOverIntervalButton"), this);
    m_print = namedButton(QStringLiteral("Drucken"), QStringLiteral("historyPrint"), this);
    m_close = namedButton(QStringLiteral("Schließen"), QStringLiteral("historyClose"), this);
    buttons->addWidget(m_saveImage);
    buttons->addWidget(m_takeOver);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // refresh blocks this combo box's signals while refilling it, so a refresh draws the chart
    // only once, at its end.
    connect(m_point, &QComboBox::currentIndexChanged, this, &HistoryDialog::drawChart);
    connect(m_from, &QDateEdit::dateChanged, this, &HistoryDialog::applyRange);
    connect(m_to, &QDateEdit::dateChanged, this, &HistoryDialog::applyRange);
    // Redrawing is enough here, because drawChart resets both date edits to the full span.
    connect(m_wholeRange, &QPushButton::clicked, this, &HistoryDialog::drawChart);
    connect(m_saveImage, &QPushButton::clicked, this, &HistoryDialog::saveImage);
    // The button is connected straight to the controller; the dialog redraws when the controller
    // signals changed.
    connect(m_takeOver, &QPushButton::clicked, &m_controller, &HistoryController::takeOverInterval);
    connect(m_print, &QPushButton::clicked, this, &HistoryDialog::printRequested);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_controller, &HistoryController::changed, this, &HistoryDialog::refresh);
    resize(860, 660);
    // Fills the dialog once at construction, before any changed signal arrives.
    refresh();
}

void HistoryDialog::refresh()
{
    const InstrumentHistory &h = m_controller.history();
    m_title->setText(QStringLiteral("Verlauf von %1, Prüfintervall %2 Monate").arg(h.identifier()).arg(h.interval()));
    m_advice->setText(m_controller.adviceText());
    m_table->setRowCount(int(h.calibrations().size()));
    // Newest first, as one reads a history.
    for (int i = 0; i < h.calibrations().size(); ++i) {
        // Rows are filled in reverse order. With three calibrations, row 0 shows index 2, the last
        // stored one, and row 2 shows index 0.
        const InstrumentHistory::Calibration &c = h.calibrations().at(h.calibrations().size() - 1 - i);
        const QStringList cells{DateText::formatShown(c.date), c.result, c.inspector, c.module, c.finding};
        for (int k = 0; k < cells.size(); ++k)
            m_table->setItem(i, k, new QTableWidgetItem(cells.at(k)));
    }
    m_table->resizeColumnsToContents();
    // The chosen point's label is kept across the refill. If the label no longer exists, findText
    // returns -1 and std::max selects index 0.
    const QString chosen = m_point->currentText();
    {
        const QSignalBlocker block(m_point);
        m_point->clear();
        for (const InstrumentHistory::Series &s : h.series())
            m_point->addItem(s.label);
        m_point->setCurrentIndex(std::max(0, m_point->findText(chosen)));
    }
    m_saveImage->setEnabled(m_point->count() > 0);
    // Taking over the interval is only possible when the controller's advice contains a number of
    // months.
    m_takeOver->setEnabled(m_controller.advice().months.has_value());
    drawChart();
}

void HistoryDialog::drawChart()
{
    QChart *chart = m_chartView->chart();
    // The chart is rebuilt from scratch each time. Old series and axes are removed first, so
    // series and axes do not pile up across redraws.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setLocalizeNumbers(true);
    // Axis numbers are labelled with the German locale, which uses a comma as the decimal
    // separator.
    chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    const QList<InstrumentHistory::Series> all = m_controller.history().series();
    const int index = m_point->currentIndex();
    // With no series, or no valid selection, only the title is set. No axis is added, so
    // applyRange finds no horizontal axis and does nothing.
    if (index < 0 || index >= all.size()) {
        chart->setTitle(QStringLiteral("Keine Messwerte in der Historie"));
        return;
    }
    const InstrumentHistory::Series &s = all.at(index);
    chart->setTitle(QStringLiteral("Prüfpunkt %1: Abweichung").arg(s.label));
    auto *deviation = new QLineSeries;
    deviation->setName(QStringLiteral("Abweichung"));
    deviation->append(s.deviations);
    deviation->setPointsVisible(true);
    auto *upper = new QLineSeries;
    upper->setName(QStringLiteral("± zulässige Abweichung"));
    upper->append(s.upper);
    auto *lower = new QLineSeries;
    lower->append(s.lower);
    for (QLineSeries *band : {upper, lower}) {
        QPen pen(Qt::darkGray);
        pen.setStyle(Qt::DashLine);
        band->setPen(pen);
    }
    auto *failed = new QScatterSeries;
    failed->setName(QStringLiteral("Abweichung nicht in Ordnung"));
    failed->append(s.failed);
    failed->setColor(Qt::red);
    failed->setMarkerSize(11);
    // The y range is symmetric around zero and covers the upper band and the largest absolute
    // deviation, plus 15 %. For example, a band of 0.02 and a deviation of -0.03 give a limit of
    // 0.0345. If all values are zero, the limit is 1.
    double limit = 0;
    for (const QPointF &p : s.upper)
        limit = std::max(limit, p.y());
    for (const QPointF &p : s.deviations)
        limit = std::max(limit, std::abs(p.y()));
    limit = limit > 0 ? limit * 1.15 : 1;
    // This series is always added, even without an advised date, so that the legend lookup below
    // always finds a marker for it.
    auto *next = new QLineSeries;
    const auto nextDate = m_controller.advisedNextDate();
    if (nextDate) {
        next->setName(QStringLiteral("empfohlene nächste Prüfung %1").arg(DateText::format(*nextDate)));
        // The advised date is drawn as a vertical green line from -limit to +limit.
        const double x = double(InstrumentHistory::x(at(*nextDate)));
        next->append(x, -limit);
        next->append(x, limit);
        QPen pen(QColor(0, 128, 0));
        pen.setWidth(2);
        next->setPen(pen);
    }
    for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(upper), static_cast<QAbstractSeries *>(lower),
                                    static_cast<QAbstractSeries *>(deviation), static_cast<QAbstractSeries *>(failed),
                                    static_cast<QAbstractSeries *>(next)})
        chart->addSeries(series);
    // The lower band needs no second entry in the legend.
    if (const auto markers = chart->legend()->markers(lower); !markers.isEmpty())
        markers.first()->setVisible(false);
    // When there is no advised date, the empty series would otherwise show an unnamed entry in the
    // legend.
    if (!nextDate)
        chart->legend()->markers(next).first()->setVisible(false);

    auto *xAxis = new QDateTimeAxis;
    xAxis->setFormat(QStringLiteral("MM.yyyy"));
    xAxis->setTitleText(QStringLiteral("Datum"));
    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(QStringLiteral("Abweichung"));
    yAxis->setRange(-limit, limit);
    // applyNiceNumbers may widen the range beyond ±limit to reach round tick values.
    yAxis->applyNiceNumbers();
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // Every added series, including the advised-date line, is attached to both axes; without that,
    // series would not plot against these axes.
    for (QAbstractSeries *series : chart->series()) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // The whole time: from a month before the first calibration to a month after the advised date.
    const auto &calibrations = m_controller.history().calibrations();
    // When there are no calibrations, both ends of the range start from today.
    QDate first = calibrations.isEmpty() ? QDate::currentDate() : calibrations.first().date.date();
    QDate last = calibrations.isEmpty() ? QDate::currentDate() : calibrations.last().date.date();
    if (nextDate && *nextDate > last)
        last = *nextDate;
    // The blockers stop setDate from calling applyRange twice; applyRange is called once
    // explicitly afterwards. For example, calibrations from 15.03.2020 to 10.02.2023 give a range
    // from 15.02.2020 to 10.03.2023.
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    m_from->setDate(first.addMonths(-1));
    m_to->setDate(last.addMonths(1));
    applyRange();
}

void HistoryDialog::applyRange()
{
    const auto axes = m_chartView->chart()->axes(Qt::Horizontal);
    // With no time axis, or with "von" not before "bis", the axis keeps its previous range.
    if (axes.isEmpty() || m_from->date() >= m_to->date())
        return;
    axes.first()->setRange(at(m_from->date()), at(m_to->date()));
}

bool HistoryDialog::saveChart(const QString &path)
{
    bool ok = false;
    // The suffix is compared without regard to case, so "a.PDF" is written as PDF. Any other
    // suffix, or none at all, is written as PNG.
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setTitle(m_chartView->chart()->title());
        QPainter painter;
        // If the painter cannot start on the writer, ok stays false and no page is drawn.
        if (painter.begin(&writer)) {
            m_chartView->render(&painter);
            ok = painter.end();
        }
    } else {
        // grab renders the chart view at its current on-screen size.
        ok = m_chartView->grab().save(path, "PNG");
    }
    // The controller receives both the outcome and the path, and its result becomes saveChart's
    // result.
    return m_controller.chartSaved(ok, path);
}

void HistoryDialog::saveImage()
{
    // The suggested file name is the instrument's identifier with ".png".
    const auto path = m_prompter.saveFile(QStringLiteral("Bild speichern"),
                                          QStringLiteral("PNG-Bild|*.png|PDF-Dokument|*.pdf"),
                                          m_controller.history().identifier() + QStringLiteral(".png"));
    // A cancelled dialog (no value) and an empty path both end here without saving.
    if (!path || path->isEmpty())
        return;
    saveChart(*path);
}
