/*
 * Drives the change-log page of the register. Each view change (one instrument, the whole log, a
 * filter, an order, a page) sets the filter or order of the ChangeLogBrowser and then calls
 * reload. reload reads one page from the register database, reports a failed read and always emits
 * changed. The login's rights level decides who may see the whole log and run the check. Verifying
 * and printing read the database through ChangeLogVerifier and the browser and report their
 * outcome through the Prompter.
 */
#include "register/ChangeLogController.h"

#include "common/Session.h"
#include "register/RegisterData.h"
#include "print/ListFeed.h"
#include "print/ReportProject.h"
#include "print/ValueFeed.h"

#include <QLocale>

namespace {

// Gives grid reloads and the table list the same wording when a read fails.
QString readFailed(const QString &reason)
{
    return QStringLiteral("Das Änderungsprotokoll kann nicht gelesen werden:\n%1").arg(reason);
}

} // namespace

ChangeLogController::ChangeLogController(RegisterData &data, const Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
}

bool ChangeLogController::mayBrowseAll() const
{
    // Only the Administrator level counts as the right "rwa"; every other level gets false.
    return m_session.rights().level == Rights::Administrator;
}

bool ChangeLogController::showInstrument(qint64 id, const QString &identifier)
{
    // Starts from a fresh filter holding only the instrument, so a filter set in an earlier view
    // does not carry over. The identifier is kept for the print heading.
    ChangeLogBrowser::Filter filter;
    filter.instrument = id;
    m_identifier = identifier;
    m_browser.setFilter(filter);
    // Newest entries come first, and reload(0) then shows page one.
    m_browser.setOrder(ChangeLogBrowser::Number, Qt::DescendingOrder);
    return reload(0);
}

bool ChangeLogController::showAll()
{
    // The refusal leaves the current filter and page as they were and emits nothing.
    if (!mayBrowseAll()) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Das ganze Änderungsprotokoll sehen nur Benutzer mit dem Recht \u201Erwa\u201C.\n"
                                          "Sie sehen die Änderungen des gewählten Messmittels."));
        return false;
    }
    // After this, neither showsInstrument() nor the print heading refers to an instrument.
    m_identifier.clear();
    m_browser.setFilter({});
    m_browser.setOrder(ChangeLogBrowser::Number, Qt::DescendingOrder);
    return reload(0);
}

bool ChangeLogController::setFilter(const ChangeLogBrowser::Filter &filter)
{
    ChangeLogBrowser::Filter narrowed = filter;
    // An instrument's view stays on its instrument whatever the filter says.
    narrowed.instrument = m_browser.filter().instrument;
    // With an instrument fixed, the identifier field of the incoming filter is dropped, and only
    // the instrument id narrows the view.
    if (narrowed.instrument)
        narrowed.identifier.clear();
    // A range is refused only when both ends are set and "from" lies after "to"; an open end on
    // either side passes. On refusal the browser keeps its old filter.
    if (narrowed.from.isValid() && narrowed.to.isValid() && narrowed.from > narrowed.to) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Der Zeitraum ist leer: \u201Evon\u201C liegt nach \u201Ebis\u201C."));
        return false;
    }
    m_browser.setFilter(narrowed);
    return reload(0);
}

bool ChangeLogController::setOrder(ChangeLogBrowser::Column column, Qt::SortOrder order)
{
    m_browser.setOrder(column, order);
    return reload(0);
}

bool ChangeLogController::goToPage(int page)
{
    return reload(page);
}

// Every view change ends here. changed is emitted after a failed read too, so the page redraws
// with whatever the browser then holds.
bool ChangeLogController::reload(int page)
{
    QString error;
    const bool ok = m_browser.read(m_data.db(), page, &error);
    if (!ok)
        m_prompter.message(Prompter::Kind::Error, readFailed(error));
    emit changed();
    return ok;
}

QStringList ChangeLogController::tables()
{
    QString error;
    // A failed read shows up as a non-empty error, not as an empty list. A log without entries
    // returns an empty list and shows no message.
    const QStringList names = ChangeLogBrowser::tables(m_data.db(), &error);
    if (!error.isEmpty())
        m_prompter.message(Prompter::Kind::Error, readFailed(error));
    return names;
}

QString ChangeLogController::pageText() const
{
    // Numbers use German digit grouping, so a total of 7913 shows as "7.913". The page number is
    // one-based: browser page 1 reads "Seite 2". "Eintrag" is used only for exactly 1.
    const QLocale german(QLocale::German, QLocale::Germany);
    const qint64 total = m_browser.total();
    return QStringLiteral("Seite %1 von %2, %3 %4")
        .arg(german.toString(m_browser.page() + 1), german.toString(m_browser.pageCount()), german.toString(total),
             total == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"));
}

void ChangeLogController::verify()
{
    // A call while a check is running returns at once, without a message.
    if (m_verifying)
        return;
    if (!mayBrowseAll()) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Das Protokoll prüfen nur Benutzer mit dem Recht \u201Erwa\u201C."));
        return;
    }
    m_verifying = true;
    // Reset before each run, so a cancel left over from the last run does not stop this one at
    // once.
    m_cancel = false;
    emit verifyStarted();
    // Runs synchronously. The callback reports progress through verifyProgress and returns false
    // once cancelVerify has set m_cancel, which ends the check as Cancelled.
    const ChangeLogVerifier::Result result = ChangeLogVerifier::verify(m_data.db(), [this](qint64 done, qint64 total) {
        emit verifyProgress(done, total);
        return !m_cancel;
    });
    m_verifying = false;
    // Stored before verifyFinished is emitted, so handlers of that signal already read the new
    // outcome.
    m_lastVerification = result.message;
    emit verifyFinished();
    // Intact and Cancelled are shown as information, Broken as a warning and Failed as an error.
    Prompter::Kind kind = Prompter::Kind::Information;
    if (result.outcome == ChangeLogVerifier::Result::Outcome::Broken)
        kind = Prompter::Kind::Warning;
    else if (result.outcome == ChangeLogVerifier::Result::Outcome::Failed)
        kind = Prompter::Kind::Error;
    m_prompter.message(kind, result.message);
}

ReportRunner::Result ChangeLogController::print(ReportOutput &output, QString *error)
{
    const qint64 total = m_browser.total();
    // The count comes from the browser's last read, so an empty selection is refused before any
    // report file is opened.
    if (total == 0) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Die Auswahl enthält keine Einträge."));
        return ReportRunner::Result::Cancelled;
    }
    if (total > LongPrint) {
        const QLocale german(QLocale::German, QLocale::Germany);
        const QString question =
            QStringLiteral("Die Auswahl umfasst %1 Einträge (etwa %2 Seiten).\n\nTrotzdem drucken?")
                .arg(german.toString(total), german.toString(total / 22 + 1));
        if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return ReportRunner::Result::Cancelled;
    }
    const auto project = ReportProject::open(folder(), error);
    if (!project)
        return ReportRunner::Result::Failed;
    qint64 lastNumber = 0;
    QString lastHash;
    // The newest entry's number and hash go into the report head, so the print records the state
    // of the chain it was made from.
    if (!ChangeLogBrowser::head(m_data.db(), &lastNumber, &lastHash, error))
        return ReportRunner::Result::Failed;
    QList<QVariantList> rows;
    // readAll visits every entry that passes the filter, in the set order, not just the current
    // page. Each entry becomes one row holding every column's text as the grid shows it.
    const bool read = m_browser.readAll(m_data.db(), [&rows](const ChangeLogBrowser::Entry &e) {
        QVariantList row;
        for (int c = 0; c < ChangeLogBrowser::ColumnCount; ++c)
            row << e.text(ChangeLogBrowser::Column(c));
        rows.append(row);
        return true;
    }, error);
    if (!read)
        return ReportRunner::Result::Failed;
    const QLocale german(QLocale::German, QLocale::Germany);
    // The head values, in order: a description of the filter with the instrument identifier, the
    // number of rows printed, and the newest entry's number and hash.
    ValueFeed head(project->catalogue().value(QStringLiteral("Kopf")),
                   {ChangeLogBrowser::describe(m_browser.filter(), m_identifier), german.toString(qint64(rows.size())),
                    lastNumber, lastHash});
    ListFeed entries(project->catalogue().value(QStringLiteral("Einträge")), rows);
    ReportRunner runner(output);
    // Both feeds live on the stack and are passed by pointer; this synchronous run ends before
    // they go out of scope.
    return runner.run(*project, QStringLiteral("Änderungsprotokoll"),
                      {{QStringLiteral("Kopf"), &head}, {QStringLiteral("Einträge"), &entries}}, error);
}
