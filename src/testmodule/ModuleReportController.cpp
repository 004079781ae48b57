/*
 * Prints the reports of the open module. Each print method first checks that a module is open.
 * `print` then runs the named report of the module project through `run`, which binds five data
 * connections of the design's catalogue to feeds: the record list, the module address, the
 * reference list, the addressee field and the module name. Only a failed run produces a message.
 */
#include "testmodule/ModuleReportController.h"

#include "print/ModelFeed.h"
#include "print/ReportProject.h"
#include "print/ValueFeed.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"

#include <QFileInfo>
#include <QLoggingCategory>

// Logging category for report failures, written by `print` before the user sees the message.
Q_LOGGING_CATEGORY(lcModuleReports, "kalidor.modulereports")

ModuleReportController::ModuleReportController(TestModule &module, TestModuleController &modules, Prompter &prompter,
                                               ReportRunner &runner, QObject *parent)
    : QObject(parent), m_module(module), m_modules(modules), m_prompter(prompter), m_runner(runner)
{
}

QString ModuleReportController::certificateQuestion()
{
    return QStringLiteral("Diese Funktion ist noch nicht fertig gestellt.\nFalls mir jemand ein interessantes  Muster zusendet, "
                          "werde ich  diese hier gerne einsetzen.");
}

// A 30-character name keeps only its first 25 characters, without any notice.
void ModuleReportController::setAddressee(const QString &text)
{
    // The field is as wide as the feed's column.
    m_addressee = text.left(25);
}

QString ModuleReportController::moduleName() const
{
    // The file name without its last suffix and without the path; "C:/Daten/Werk.A.kbb" gives
    // "Werk.A".
    return QFileInfo(m_module.path()).completeBaseName();
}

bool ModuleReportController::moduleOpen()
{
    // Without a module, the user is warned and offered the open dialog. False is returned even if
    // a module gets opened now, so nothing is printed in this call.
    if (m_module.isOpen())
        return true;
    m_prompter.message(Prompter::Kind::Warning, noModuleWarning());
    m_modules.openModule();
    return false;
}

ReportRunner::Result ModuleReportController::run(const QString &report, QString *error)
{
    const std::optional<ReportProject> project = ReportProject::open(ReportProject::moduleFolder(), error);
    if (!project)
        return ReportRunner::Result::Failed;
    const ReportDesign::Catalogue &columns = project->catalogue();
    // Each feed gets the columns the design's catalogue lists for its connection. A connection
    // missing from the catalogue gives an empty column list.
    ModelFeed records(m_modules.records(), columns.value(QStringLiteral("RvDataSetConnectionKalibrierliste")));
    QString telephone;
    const auto address = m_modules.moduleAddress(&telephone);
    // Values are in this order, town before street. Without an address the feed has no values.
    const QVariantList addressValues = address ? QVariantList{address->salutation, address->firstName, address->name, address->town,
                                                              address->street, telephone}
                                               : QVariantList{};
    ValueFeed client(columns.value(QStringLiteral("RvDataSetConnectionAdresse")), addressValues);
    ModelFeed references(m_modules.references(), columns.value(QStringLiteral("RvDataSetConnectionReferenzliste")));
    ValueFeed addressee(columns.value(QStringLiteral("RvCustomConnectionFehlerANNamen")), {m_addressee});
    ValueFeed module(columns.value(QStringLiteral("RvCustomConnectionModul")), {moduleName()});
    // The keys are the connection names of the design. The feeds are locals, valid only for the
    // `m_runner.run` call below.
    const ReportLayouter::Feeds feeds{{QStringLiteral("RvDataSetConnectionKalibrierliste"), &records},
                                      {QStringLiteral("RvDataSetConnectionAdresse"), &client},
                                      {QStringLiteral("RvDataSetConnectionReferenzliste"), &references},
                                      {QStringLiteral("RvCustomConnectionFehlerANNamen"), &addressee},
                                      {QStringLiteral("RvCustomConnectionModul"), &module}};
    return m_runner.run(*project, report, feeds, error);
}

void ModuleReportController::print(const QString &report, const QString &failure)
{
    QString error;
    // Only `Failed` leads to a message; any other result returns silently.
    if (run(report, &error) != ReportRunner::Result::Failed)
        return;
    qCWarning(lcModuleReports) << report << error;
    // An empty failure text shows the engine's error. A text containing %1 gets the error
    // inserted. Any other text, such as "Fehler Rendern ", is shown alone, with the error only in
    // the log.
    m_prompter.message(Prompter::Kind::Error, failure.isEmpty() ? error : failure.contains(QLatin1String("%1")) ? failure.arg(error) : failure);
}

void ModuleReportController::printProtocol()
{
    if (moduleOpen())
        print(QStringLiteral("Prüfprotokoll"), QStringLiteral("Fehler Rendern "));
}

void ModuleReportController::printReferences()
{
    // The engine's own error.
    if (moduleOpen())
        print(QStringLiteral("Referenzliste"), QString());
}

void ModuleReportController::printDefectList()
{
    if (moduleOpen())
        print(QStringLiteral("Defektliste"), QStringLiteral("Die Defektliste lässt sich nicht erstellen:\n%1"));
}

void ModuleReportController::printDefectNotice()
{
    if (moduleOpen())
        print(QStringLiteral("Defektmeldung"), QStringLiteral("Der Meldeschein lässt sich nicht erstellen:\n%1"));
}

void ModuleReportController::printCertificate()
{
    if (!moduleOpen())
        return;
    // The certificate is printed only after the user answers the notice with Ok.
    if (m_prompter.message(Prompter::Kind::Information, certificateQuestion(), Prompter::Buttons::OkCancel) != Prompter::Answer::Ok)
        return;
    print(QStringLiteral("Kalibrieschein"), QStringLiteral("Fehler Rendern "));
}
