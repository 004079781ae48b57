/*
 * Runs one report from the command line without a window. The arguments are parsed and the report
 * name is checked against its project before the register is touched. The command then connects,
 * builds the same controllers the window uses, prepares the list the report reads, and writes the
 * pages through a PdfReportOutput. The controllers are constructed after CommandRegister::connect
 * and before openDataSets, so they exist by the time the data sets open.
 */
#include "instruments/ReportCommand.h"

#include "common/DateText.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "instruments/HistoryReport.h"
#include "masterdata/AddressesController.h"
#include "masterdata/ReferencesController.h"
#include "register/RegisterData.h"
#include "common/CommandPrompter.h"
#include "register/CommandRegister.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InfoController.h"
#include "print/PdfReportOutput.h"
#include "instruments/PrintController.h"
#include "print/ReportProject.h"
#include "instruments/StatisticsController.h"

#include <QFileInfo>

QString ReportCommand::usage()
{
    return QStringLiteral("Aufruf: kalidor --report BERICHT --pdf AUSGABE.pdf [--selection Prüfliste|Lagerortliste] "
                          "[--filter ANFANG] [--until TT.MM.JJJJ] [--tempfile] [DATEI.czw]");
}

int ReportCommand::run(const QStringList &arguments, const std::function<void(const QString &)> &say)
{
    if (arguments.isEmpty()) {
        say(usage());
        return 2;
    }
    // The history of one instrument.
    if (HistoryReport::wanted(arguments))
        return HistoryReport::run(arguments, say);
    // The first argument is always the report name and the loop starts after it. For example,
    // ["Prüfliste", "--pdf", "a.pdf", "reg.czw"] gives report Prüfliste, pdf a.pdf and file
    // reg.czw.
    const QString report = arguments.first();
    QString pdf, file, filter;
    CurrentSelection::Kind kind = CurrentSelection::Kind::Pruefliste;
    std::optional<QDate> until;
    bool tempFile = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // An option that needs a value but comes last fails this check. It then falls to the final
        // else (it starts with "--"), so "--pdf" at the end prints usage and returns 2.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--pdf") && hasValue) {
            pdf = arguments.at(++i);
        } else if (a == QLatin1String("--filter") && hasValue) {
            filter = arguments.at(++i);
        } else if (a == QLatin1String("--selection") && hasValue) {
            // An unknown selection name returns 2; kindNamed is handed say so it can word the
            // message itself.
            const auto named = CurrentSelection::kindNamed(arguments.at(++i), say);
            if (!named)
                return 2;
            kind = *named;
        } else if (a == QLatin1String("--until") && hasValue) {
            const QString text = arguments.at(++i);
            until = DateText::parse(text);
            if (!until) {
                say(QStringLiteral("Ungültiges Datum: %1 (TT.MM.JJJJ)").arg(text));
                return 2;
            }
        } else if (a == QLatin1String("--tempfile")) {
            tempFile = true;
        } else if (!a.startsWith(QLatin1String("--")) && file.isEmpty()) {
            file = a;
        } else {
            say(usage());
            return 2;
        }
    }
    // --pdf is mandatory; the other options have defaults.
    if (pdf.isEmpty()) {
        say(usage());
        return 2;
    }

    // The report must exist before anything is opened.
    const bool memo = report == QLatin1String("MemoReport");
    QString error;
    const std::optional<ReportProject> project =
        ReportProject::open(memo ? ReportProject::moduleFolder() : ReportProject::registerFolder(), &error);
    if (!project) {
        say(error);
        return 1;
    }
    // The list of known reports is the register project's reports plus MemoReport. When the
    // register project cannot be opened, the list is MemoReport alone.
    if (!project->design(report)) {
        QStringList known;
        if (const auto registerProject = ReportProject::open(ReportProject::registerFolder(), &error))
            known = registerProject->reportNames();
        known << QStringLiteral("MemoReport");
        say(QStringLiteral("Unbekannter Bericht: %1\nBerichte: %2").arg(report, known.join(QStringLiteral(", "))));
        return 1;
    }

    Settings settings;
    settings.load();
    // Without a file argument, the start database from the loaded settings is used.
    if (file.isEmpty())
        file = settings.startDatabase();
    CommandPrompter prompter(say);
    Session session;
    RegisterData data;
    if (!CommandRegister::connect(data, file, say))
        return 1;
    CurrentSelection selection(data, prompter);
    InfoController info(data, session, prompter);
    AddressesController addresses(data, session, prompter);
    ReferencesController references(data, session, prompter);
    StatisticsController statistics(data, info, prompter);
    if (!CommandRegister::openDataSets(data, file, say))
        return 1;
    // The print address, as entering page "Druck - Prüfvorlage" shows it.
    addresses.moveToPrintAddress();

    PdfReportOutput output(pdf);
    PrintController printing(session, prompter, output, selection, info, addresses, references, settings, statistics);
    printing.setTempFile(tempFile);
    ReportRunner::Result result;
    if (memo) {
        result = printing.runMemoReport(&error);
    } else {
        // Schrottliste reads the Info list. Other reports build the selection from --filter, and
        // from --until only when it was given, since dateFilter follows until.has_value().
        if (report == QLatin1String("Schrottliste")) {
            if (!info.showScrap()) {
                say(QStringLiteral("Die Schrottliste lässt sich nicht lesen"));
                return 1;
            }
        } else {
            CurrentSelection::Settings &s = selection.settings();
            s.value = filter;
            s.dateFilter = until.has_value();
            if (until)
                s.date = *until;
            // A failed build returns 1 with no message added here.
            if (!selection.build(kind))
                return 1;
        }
        result = printing.runRegisterReport(report, &error);
    }
    if (result != ReportRunner::Result::Done) {
        say(QStringLiteral("Bericht nicht geschrieben: %1").arg(error));
        return 1;
    }
    // The page count picks singular or plural, for example "1 Seite" or "3 Seiten".
    const int pages = printing.runner().lastPageCount();
    say(QStringLiteral("Bericht \u201E%1\u201C: %2 in %3")
            .arg(report, pages == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(pages), pdf));
    return 0;
}
