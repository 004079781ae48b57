/*
 * Runs label printing from the command line. It parses the options, checks the format and the
 * start position against the catalogue, opens the register, builds the selection of the chosen
 * kind with the filter prefix, and writes its labels through a PDF output. The objects are wired
 * together as the window wires them: prompter, selection, controller and runner. All argument
 * errors are caught before the register is opened.
 */
#include "instruments/LabelCommand.h"

#include "common/Session.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "register/RegisterData.h"
#include "common/CommandPrompter.h"
#include "register/CommandRegister.h"
#include "instruments/CurrentSelection.h"
#include "instruments/LabelController.h"
#include "print/PdfReportOutput.h"

QString LabelCommand::usage()
{
    return QStringLiteral("Aufruf: kalidor --labels AUSGABE.pdf [--format 3x8|4x10|2x7|62mm] [--start N] "
                          "[--selection Prüfliste|Lagerortliste] [--filter ANFANG] [DATEI.czw]");
}

int LabelCommand::run(const QStringList &arguments, const std::function<void(const QString &)> &say)
{
    // The output file must come first; an option in that place means it is missing.
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--"))) {
        say(usage());
        return 2;
    }
    const QString pdf = arguments.first();
    QString file, filter, format = QStringLiteral("3x8");
    int start = 1;
    CurrentSelection::Kind kind = CurrentSelection::Kind::Pruefliste;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // An option at the end with no value after it falls through to the usage branch.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--format") && hasValue) {
            format = arguments.at(++i);
        } else if (a == QLatin1String("--start") && hasValue) {
            bool ok = false;
            start = arguments.at(++i).toInt(&ok);
            if (!ok || start < 1) {
                say(QStringLiteral("Ungültige Startposition: %1 (eine Zahl ab 1)").arg(arguments.at(i)));
                return 2;
            }
        } else if (a == QLatin1String("--filter") && hasValue) {
            filter = arguments.at(++i);
        } else if (a == QLatin1String("--selection") && hasValue) {
            const auto named = CurrentSelection::kindNamed(arguments.at(++i), say);
            if (!named)
                return 2;
            kind = *named;
        } else if (!a.startsWith(QLatin1String("--")) && file.isEmpty()) {
            file = a;
        } else {
            say(usage());
            return 2;
        }
    }

    Settings settings;
    settings.load();
    // Without a file argument the start database from the stored settings is used.
    if (file.isEmpty())
        file = settings.startDatabase();
    CommandPrompter prompter(say);
    Session session;
    RegisterData data;
    CurrentSelection selection(data, prompter);
    PdfReportOutput output(pdf);
    ReportRunner runner(output);
    LabelController labels(data, session, prompter, runner, selection);
    // Without a catalogue there are no formats at all, so this is a failure (status 1), not an
    // argument error.
    if (!labels.catalogue()) {
        say(QStringLiteral("Die Etikettenformate lassen sich nicht lesen"));
        return 1;
    }
    if (!labels.setFormatKey(format)) {
        say(QStringLiteral("Unbekanntes Etikettenformat: %1 (%2)").arg(format, labels.catalogue()->keys().join(QLatin1Char('|'))));
        return 2;
    }
    // The upper bound of --start depends on the format, so it is checked only now, whatever the
    // order of the options. setStart alone would clamp a too-large value silently, for example 30
    // to 24 on a sheet of 24.
    if (start > labels.format()->perPage()) {
        say(QStringLiteral("Ungültige Startposition: %1 (1 bis %2)").arg(start).arg(labels.format()->perPage()));
        return 2;
    }
    labels.setStart(start);

    if (!CommandRegister::connect(data, file, say) || !CommandRegister::openDataSets(data, file, say))
        return 1;
    QString error;
    // The filter prefix goes into the selection's settings before the selection is built.
    selection.settings().value = filter;
    if (!selection.build(kind))
        return 1;
    std::vector<InstrumentLabel> list;
    if (!labels.selectionLabels(&list, &error)) {
        say(QStringLiteral("Die Auswahl lässt sich nicht lesen: %1").arg(error));
        return 1;
    }
    if (list.empty()) {
        say(QStringLiteral("Keine Etiketten: die Auswahl ist leer"));
        return 1;
    }
    if (labels.run(list, &error) != ReportRunner::Result::Done) {
        say(QStringLiteral("Etiketten nicht geschrieben: %1").arg(error));
        return 1;
    }
    const int pages = runner.lastPageCount();
    // The message gives the label count, the format's display name, the page count with the
    // singular or plural word, and the PDF path.
    say(QStringLiteral("%1 Etiketten (%2): %3 in %4")
            .arg(list.size())
            .arg(labels.format()->name, pages == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(pages), pdf));
    return 0;
}
