/*
 * Turns the register side's print buttons into report runs. Each entry point first checks the
 * session or the state of the lists, asks its question through the prompter, then opens a report
 * project and runs one report through the shared runner. runRegisterReport binds four feeds by
 * catalogue name, and runMemoReport binds a single value feed. The feeds read the models as they
 * stand when the run starts, so printScrapList first switches the Info list to scrapped
 * instruments and moves the address list to the print address, and only then runs "Schrottliste".
 * setTempFile chooses where the runner keeps pages for every later run.
 */
#include "instruments/PrintController.h"

#include "common/Settings.h"
#include "masterdata/AddressesController.h"
#include "masterdata/ReferencesController.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InfoController.h"
#include "print/ModelFeed.h"
#include "instruments/StatisticsController.h"
#include "print/ValueFeed.h"

#include <QLoggingCategory>
#include <QSqlError>

// Scrap list failures are logged here with the runner's full error text, which the user's message
// leaves out.
Q_LOGGING_CATEGORY(lcReports, "kalidor.reports")

PrintController::PrintController(Session &session, Prompter &prompter, ReportOutput &output, CurrentSelection &selection,
                                 InfoController &info, AddressesController &addresses, ReferencesController &references,
                                 Settings &settings, StatisticsController &statistics, QObject *parent)
    : QObject(parent), m_session(session), m_prompter(prompter), m_runner(output), m_selection(selection), m_info(info),
      m_addresses(addresses), m_references(references), m_settings(settings), m_statistics(statistics)
{
}

QString PrintController::choiceQuestion()
{
    return QStringLiteral("Achtung \n\nFalls eine Kalibrierliste erstellt werden soll.\n\nBitte die  passende Referenz auswählen.");
}

QString PrintController::scrapAddressQuestion(const QStringList &address)
{
    return QStringLiteral("Möchten Sie diese Formular - Kopfadresse verwenden.\n \n") + address.join(QLatin1Char('\n'));
}

QString PrintController::scrapAddressHint()
{
    return QStringLiteral("\n\n\n\n1. Bitte wählen Sie eine Adresse\n\n     - Klicken Sie auf -\n 2.  Adresse verwenden\n"
                          " 3.  Zur Info (Schrott)\n\nSchrottliste Drucken wiederholen.\n");
}

// Emits changed so views read tempFile() again after the store kind switches.
void PrintController::setTempFile(bool on)
{
    m_runner.setStore(on ? ReportPageStore::Kind::TempFile : ReportPageStore::Kind::Memory);
    emit changed();
}

std::optional<ReportProject> PrintController::openProject(const QString &folder, QString *error)
{
    return ReportProject::open(folder, error);
}

// The project is opened again on each call. When opening fails, the method returns before the
// assignment below, so m_reportNames keeps the previous list.
void PrintController::showReportList()
{
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    QString error;
    const std::optional<ReportProject> project = openProject(ReportProject::registerFolder(), &error);
    if (!project) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Berichte lassen sich nicht laden:\n%1").arg(error));
        return;
    }
    m_reportNames = project->reportNames();
    m_references.showPanel();
    emit changed();
}

void PrintController::chooseReport(const QString &name)
{
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    // Only an Ok answer goes on; Cancel or closing the box stops without a message.
    if (m_prompter.message(Prompter::Kind::Information, choiceQuestion(), Prompter::Buttons::OkCancel) != Prompter::Answer::Ok)
        return;
    QString error;
    // Only a Failed result gets a message here; any other result passes silently.
    if (runRegisterReport(name, &error) == ReportRunner::Result::Failed)
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Der Bericht \u201E%1\u201C lässt sich nicht erstellen:\n%2").arg(name, error));
}

ReportRunner::Result PrintController::runRegisterReport(const QString &name, QString *error)
{
    const std::optional<ReportProject> project = openProject(ReportProject::registerFolder(), error);
    if (!project)
        return ReportRunner::Result::Failed;
    const ReportDesign::Catalogue &columns = project->catalogue();
    // Each feed gets the columns its connection declares in the project catalogue, under the same
    // name it is registered with in feeds. The address feed clamps the current row with qMax, so
    // -1 (no current row) reads row 0.
    ModelFeed selection(m_selection.model(), columns.value(QStringLiteral("RvDataSetConnection1")));
    // The print address: the address list stands on it (moved there when the page was entered).
    ModelFeed address(m_addresses.model(), columns.value(QStringLiteral("RvDataSetConnection2")),
                      qMax(0, m_addresses.currentRow()));
    ValueFeed values(columns.value(QStringLiteral("RvCustomConnection1")),
                     {m_references.reference(), m_settings.caliperDepth(), m_settings.caliperInside()});
    ModelFeed infoList(m_info.model(), columns.value(QStringLiteral("RvDataSetConnection3")));
    // The feeds are locals and only their addresses go into feeds, so they must outlive
    // m_runner.run, which they do because they end with this method.
    const ReportLayouter::Feeds feeds{{QStringLiteral("RvDataSetConnection1"), &selection},
                                      {QStringLiteral("RvDataSetConnection2"), &address},
                                      {QStringLiteral("RvCustomConnection1"), &values},
                                      {QStringLiteral("RvDataSetConnection3"), &infoList}};
    return m_runner.run(*project, name, feeds, error);
}

ReportRunner::Result PrintController::runMemoReport(QString *error)
{
    const std::optional<ReportProject> project = openProject(ReportProject::moduleFolder(), error);
    if (!project)
        return ReportRunner::Result::Failed;
    // The memo feed carries two values, the memo text first and then the heading.
    ValueFeed memo(project->catalogue().value(QStringLiteral("RvCustomConnectionMemo")),
                   {m_statistics.memoText(), m_statistics.heading()});
    return m_runner.run(*project, QStringLiteral("MemoReport"), {{QStringLiteral("RvCustomConnectionMemo"), &memo}}, error);
}

void PrintController::printScrapList()
{
    // 1. The Info list shows the scrapped instruments.
    bool ok = true;
    // showScrap runs only when another list is shown; otherwise ok stays true and the current list
    // is reused.
    if (m_info.shown() != InfoController::Shown::Scrap)
        ok = m_info.showScrap();
    // Even after showScrap succeeds, an error left on the Info model counts as a failure.
    ok = ok && !m_info.model()->lastError().isValid();
    // 2. The address list goes to the print address (or stays where it is when none is stored).
    QStringList address;
    if (ok) {
        m_addresses.moveToPrintAddress();
        address = m_addresses.currentAddressLines();
        // Exactly five address lines are required. Any other count, including none when no print
        // address is stored, gives the "Kopfadresse" error.
        ok = address.size() == 5 && !m_addresses.model()->lastError().isValid();
    }
    if (!ok) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler >  Kopfadresse holen"));
        return;
    }
    // Any answer but Yes opens the addresses page and shows the steps for choosing an address; the
    // report is not run.
    if (m_prompter.message(Prompter::Kind::Confirmation, scrapAddressQuestion(address), Prompter::Buttons::YesAbort)
        != Prompter::Answer::Yes) {
        emit addressesPageRequested();
        m_prompter.message(Prompter::Kind::Information, scrapAddressHint());
        return;
    }
    QString error;
    if (runRegisterReport(QStringLiteral("Schrottliste"), &error) == ReportRunner::Result::Failed) {
        qCWarning(lcReports) << "Schrottliste:" << error;
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Report fehler"));
    }
}

void PrintController::printMemo()
{
    // An empty memo prints nothing and shows no message.
    if (m_statistics.memoText().isEmpty())
        return;
    QString error;
    if (runMemoReport(&error) == ReportRunner::Result::Failed)
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Der Text lässt sich nicht drucken:\n%1").arg(error));
}
