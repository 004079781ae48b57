/*
 * Writes a test-module report as a PDF file without a window. `run` parses the arguments and
 * checks the report name and module file. It then builds the objects the window uses: a
 * `TestModuleController` whose `CommandPrompter` supplies the file and prints messages. It opens
 * the module, applies at most one filter, and lets `ModuleReportController` render into a
 * `PdfReportOutput`.
 */
#include "testmodule/ModuleReportCommand.h"

#include "common/Prompter.h"
#include "common/SettingsStore.h"
#include "register/RegisterData.h"
#include "print/PdfReportOutput.h"
#include "print/ReportProject.h"
#include "testmodule/ModuleReportController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"

#include <QFileInfo>

namespace {

// Messages go to the command's output; the module's open command gets the file given, every
// question the cautious answer.
class CommandPrompter final : public Prompter {
public:
    CommandPrompter(const std::function<void(const QString &)> &say, QString file) : m_say(say), m_file(std::move(file)) {}
    Answer message(Kind, const QString &text, Buttons buttons) override
    {
        // Each message becomes one output line: newlines turn into spaces and whitespace runs
        // collapse.
        m_say(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
        // Only a plain Ok message is answered Ok. An OkCancel question gets Cancel, so nothing
        // goes ahead unasked.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    // Returns the command's file whatever the title or filter, so opening the module needs no
    // dialog.
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return m_file; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> inputText(const QString &, const QString &) override { return std::nullopt; }
    void beep() override {}

private:
    const std::function<void(const QString &)> &m_say;
    QString m_file;
};

} // namespace

QString ModuleReportCommand::usage()
{
    return QStringLiteral("Aufruf: kalidor --report BERICHT --pdf AUSGABE.pdf --module PRÜFMODUL.kbb [--filter ANFANG] "
                          "[--result Freigegeben|\"Nicht Freigegeben\"] [--tempfile]");
}

int ModuleReportCommand::run(const QStringList &arguments, const std::function<void(const QString &)> &say)
{
    if (arguments.isEmpty()) {
        say(usage());
        return 2;
    }
    const QString report = arguments.first();
    QString pdf, file, filter, result;
    bool tempFile = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // An option that needs a value but stands last, such as a final "--pdf", falls to the
        // `else` branch and is a usage error.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--pdf") && hasValue)
            pdf = arguments.at(++i);
        else if (a == QLatin1String("--module") && hasValue)
            file = arguments.at(++i);
        else if (a == QLatin1String("--filter") && hasValue)
            filter = arguments.at(++i);
        else if (a == QLatin1String("--result") && hasValue)
            result = arguments.at(++i);
        else if (a == QLatin1String("--tempfile"))
            tempFile = true;
        else {
            say(usage());
            return 2;
        }
    }
    // `--pdf` and `--module` are required, while `--filter` and `--result` exclude each other. An
    // empty value counts as not given.
    if (pdf.isEmpty() || file.isEmpty() || (!filter.isEmpty() && !result.isEmpty())) {
        say(usage());
        return 2;
    }
    // The result must equal one of the module page's result filter entries exactly.
    if (!result.isEmpty() && !TestModuleController::resultFilterEntries().contains(result)) {
        say(QStringLiteral("Unbekanntes Ergebnis: %1 (Freigegeben oder Nicht Freigegeben)").arg(result));
        return 2;
    }
    QString error;
    const std::optional<ReportProject> project = ReportProject::open(ReportProject::moduleFolder(), &error);
    if (!project) {
        say(error);
        return 1;
    }
    // MemoReport is refused even when the project has its design, and it is left out of the list
    // of known reports.
    if (!project->design(report) || report == QLatin1String("MemoReport")) {
        QStringList known = project->reportNames();
        known.removeAll(QStringLiteral("MemoReport"));
        say(QStringLiteral("Unbekannter Bericht: %1\nBerichte des Prüfmoduls: %2").arg(report, known.join(QStringLiteral(", "))));
        return 1;
    }
    // Checked before opening, so a missing file gets this message rather than one from the
    // controller.
    if (!QFileInfo(file).isFile()) {
        say(QStringLiteral("Prüfmodul nicht gefunden: %1").arg(file));
        return 1;
    }

    CommandPrompter prompter(say, file);
    RegisterData data; // the module's reports need no register
    TestModule module;
    TestModuleController modules(module, data, prompter);
    modules.setPasswordSource([] { return SettingsStore::databasePassword(); });
    // `openModule` receives the file from `CommandPrompter::openFile`. Its messages are printed
    // through `say`, and a failure ends with status 1.
    if (!modules.openModule())
        return 1;
    if (!filter.isEmpty())
        modules.filterIdentifier(filter);
    else if (!result.isEmpty())
        modules.filterResult(result);

    PdfReportOutput output(pdf);
    ReportRunner runner(output);
    // Rendered pages stay in memory unless `--tempfile` asks for a temporary file.
    runner.setStore(tempFile ? ReportPageStore::Kind::TempFile : ReportPageStore::Kind::Memory);
    ModuleReportController reports(module, modules, prompter, runner);
    const ReportRunner::Result done = reports.run(report, &error);
    // The module is closed on both paths before the outcome is reported.
    modules.closeModule();
    if (done != ReportRunner::Result::Done) {
        say(QStringLiteral("Bericht nicht geschrieben: %1").arg(error));
        return 1;
    }
    const int pages = runner.lastPageCount();
    // For example, 1 page gives "1 Seite" and 3 pages give "3 Seiten".
    say(QStringLiteral("Bericht \u201E%1\u201C: %2 in %3")
            .arg(report, pages == 1 ? QStringLiteral("1 Seite") : QStringLiteral("%1 Seiten").arg(pages), pdf));
    return 0;
}
