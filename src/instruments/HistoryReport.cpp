/*
 * Builds the printed "Verlauf" report of one instrument and offers it as a PDF export from the
 * command line. print() opens the built-in report project and fills two feeds. The "Messmittel"
 * value feed gets identifier, interval, advice line and reasons. The "Verlauf" list feed gets the
 * calibrations and one chart row per series. Both feeds go to ReportRunner. run() parses the
 * arguments, connects to the register, loads the history, computes advice with freshly loaded
 * settings and prints into a PdfReportOutput, reporting through say.
 */
#include "instruments/HistoryReport.h"

#include "common/DateText.h"
#include "common/Settings.h"
#include "instruments/HistoryChartPicture.h"
#include "register/RegisterData.h"
#include "register/CommandRegister.h"
#include "print/ListFeed.h"
#include "print/PdfReportOutput.h"
#include "print/ReportProject.h"
#include "print/ValueFeed.h"

ReportRunner::Result HistoryReport::print(ReportOutput &output, const InstrumentHistory &history,
                                          const IntervalAdvice::Advice &advice, QString *error)
{
    // A project that cannot be opened ends the report as Failed, and error is left to
    // ReportProject::open.
    const auto project = ReportProject::open(folder(), error);
    if (!project)
        return ReportRunner::Result::Failed;
    // Whenever advisedNextDate gives a date, ", nächste Prüfung am" and that date are appended to
    // either wording. This includes the case "Keine Empfehlung".
    QString adviceLine = advice.months ? QStringLiteral("Empfohlenes Prüfintervall: %1 Monate").arg(*advice.months)
                                       : QStringLiteral("Keine Empfehlung");
    if (const auto next = history.advisedNextDate(advice))
        adviceLine += QStringLiteral(", nächste Prüfung am %1").arg(DateText::format(*next));
    ValueFeed instrument(project->catalogue().value(QStringLiteral("Messmittel")),
                         {history.identifier(), history.interval(), adviceLine, advice.reasons.join(QLatin1Char('\n'))});
    QList<QVariantList> rows;
    const auto &calibrations = history.calibrations();
    // Walks calibrations() backwards. Calibration rows leave the last two columns, chart label and
    // picture, empty, while chart rows leave the first five empty, so every row has seven values.
    for (auto it = calibrations.crbegin(); it != calibrations.crend(); ++it)
        rows.append({DateText::formatShown(it->date), it->result, it->inspector, it->module, it->finding, QString(), QVariant()});
    const auto next = history.advisedNextDate(advice);
    // Every chart is drawn with the same advised next date at 1600 by 800 pixels, and its PNG
    // bytes fill the row's last column.
    for (const InstrumentHistory::Series &s : history.series())
        rows.append({QString(), QString(), QString(), QString(), QString(), s.label,
                     HistoryChartPicture::png(s, next, QSize(1600, 800))});
    // First the calibrations (newest first), then one row per chart.
    ListFeed lines(project->catalogue().value(QStringLiteral("Verlauf")), rows);
    ReportRunner runner(output);
    return runner.run(*project, QStringLiteral("Verlauf"),
                      {{QStringLiteral("Messmittel"), &instrument}, {QStringLiteral("Verlauf"), &lines}}, error);
}

bool HistoryReport::wanted(const QStringList &arguments)
{
    // Either the report name as first argument or an --instrument switch anywhere selects this
    // report, so a call with a misplaced name still reaches run() and its usage text.
    return arguments.value(0) == QLatin1String("Verlauf") || arguments.contains(QStringLiteral("--instrument"));
}

int HistoryReport::run(const QStringList &arguments, const std::function<void(const QString &)> &say)
{
    const QString usage =
        QStringLiteral("Aufruf: kalidor --report Verlauf --instrument KENNUNG --pdf AUSGABE.pdf [DATEI.czw]");
    QString identifier, pdf, file;
    // The report name must come first; the options are parsed from the second argument on.
    if (arguments.value(0) != QLatin1String("Verlauf")) {
        say(usage);
        return 2;
    }
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // A switch takes its value only when one follows, so "--pdf" as the last argument falls to
        // the usage text. The first non-switch argument becomes the file, and a second one is a
        // usage error.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--instrument") && hasValue)
            identifier = arguments.at(++i);
        else if (a == QLatin1String("--pdf") && hasValue)
            pdf = arguments.at(++i);
        else if (!a.startsWith(QLatin1String("--")) && file.isEmpty())
            file = a;
        else {
            say(usage);
            return 2;
        }
    }
    if (identifier.isEmpty() || pdf.isEmpty()) {
        say(usage);
        return 2;
    }
    Settings settings;
    settings.load();
    // Without a file argument, the start database from the user's settings is used.
    if (file.isEmpty())
        file = settings.startDatabase();
    RegisterData data;
    if (!CommandRegister::connect(data, file, say))
        return 1;
    InstrumentHistory history;
    switch (history.load(data.db(), identifier)) {
    case InstrumentHistory::Load::Loaded:
        break;
    case InstrumentHistory::Load::Unknown:
        say(QStringLiteral("Die Kennung %1 gibt es im Verzeichnis nicht.").arg(identifier));
        return 1;
    case InstrumentHistory::Load::ReadFailed:
        say(QStringLiteral("Die Kalibrierhistorie von %1 kann nicht gelesen werden.").arg(identifier));
        return 1;
    }
    PdfReportOutput output(pdf);
    QString error;
    // Any result other than Done, including a project that would not open, reports the error text
    // and exits with 1.
    if (HistoryReport::print(output, history, history.advice(IntervalAdvice::Settings::load()), &error)
        != ReportRunner::Result::Done) {
        say(QStringLiteral("Bericht nicht geschrieben: %1").arg(error));
        return 1;
    }
    say(QStringLiteral("Bericht \u201EVerlauf\u201C von %1 in %2").arg(history.identifier(), pdf));
    return 0;
}
