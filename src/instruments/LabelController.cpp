/*
 * Drives label printing. It holds the catalogue read at construction, the chosen format key and
 * the start position. It turns register rows, or the overview's current instrument, into
 * InstrumentLabel values by the due-date rule, then hands them to the report runner with a
 * LabelLayouter as the page builder. Each change of format clamps the start again. The print
 * buttons check the session first, then their input, then run and show any failure as a German
 * message.
 */
#include "instruments/LabelController.h"

#include "instruments/CurrentSelection.h"
#include "instruments/DueDateRule.h"
#include "instruments/LabelStore.h"
#include "register/RegisterData.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLabels, "kalidor.labels")

LabelController::LabelController(RegisterData &data, Session &session, Prompter &prompter, ReportRunner &runner,
                                 CurrentSelection &selection, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter), m_runner(runner), m_selection(selection)
{
    // A failed read leaves the controller usable without formats: format() is then null, and run
    // fails with this reason.
    m_catalogue = LabelCatalogue::builtIn(&m_catalogueError);
    if (!m_catalogue)
        qCWarning(lcLabels) << m_catalogueError;
}

bool LabelController::setFormatKey(const QString &key)
{
    if (!m_catalogue || !m_catalogue->format(key))
        return false;
    // The catalogue's spelling of the key is kept, because the lookup ignores case.
    m_format = m_catalogue->format(key)->key;
    // The new format may have fewer positions: a start of 20 becomes 14 on a format with 14 per
    // page.
    setStart(m_start);
    return true;
}

const LabelFormat *LabelController::format() const
{
    return m_catalogue ? m_catalogue->format(m_format) : nullptr;
}

void LabelController::setStart(int position)
{
    const LabelFormat *f = format();
    // Without a format the only position is 1.
    m_start = qBound(1, position, f ? f->perPage() : 1);
}

InstrumentLabel LabelController::label(const QString &identifier, const QString &kind, const QString &lastInspection,
                                       const QVariant &interval, const QVariant &status, const QDate &today)
{
    const DueDateRule::NextInspection next = DueDateRule::nextInspection(lastInspection, interval, status, today);
    return InstrumentLabel{identifier, kind, next.text, next.year};
}

bool LabelController::selectionLabels(std::vector<InstrumentLabel> *labels, QString *error) const
{
    QVariantList values;
    const QString statement = m_selection.labelStatement(&values);
    // An empty statement means no selection is built. Both cases give the same message, which
    // printSelection recognises by its text.
    if (statement.isEmpty() || !m_data.dataSetsOpen()) {
        if (error)
            *error = noSelectionMessage();
        return false;
    }
    const std::optional<QList<LabelStore::Row>> rows = LabelStore(m_data.db()).rows(statement, values, error);
    if (!rows)
        return false;
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    // Labels are appended in row order; anything already in *labels stays.
    for (const LabelStore::Row &r : *rows)
        labels->push_back(label(r.identifier, r.kind, r.lastInspection, r.interval, r.status, today));
    return true;
}

ReportRunner::Result LabelController::run(const std::vector<InstrumentLabel> &labels, QString *error)
{
    const LabelFormat *f = format();
    if (!f) {
        if (error)
            *error = m_catalogueError;
        return ReportRunner::Result::Failed;
    }
    ReportProject::Settings settings;
    settings.name = QStringLiteral("Etiketten");
    settings.outputTitle = QStringLiteral("Etiketten  Drucken - Vorschau  - PDF Datei");
    settings.previewTitle = QStringLiteral("Etiketten - Vorschau");
    settings.pdfTitle = QStringLiteral("Kalidor Etiketten");
    // The format and start are copied at call time. Each call of the builder makes a new layouter
    // from them and the page store the runner passes in.
    const LabelFormat format = *f;
    const int start = m_start;
    return m_runner.run(settings, QStringLiteral("Etiketten"),
                        [&](std::unique_ptr<ReportPageStore> store, QString *reason) {
                            LabelLayouter layouter(*m_catalogue, format);
                            return layouter.layout(labels, start, std::move(store), reason);
                        },
                        error);
}

void LabelController::report(ReportRunner::Result result, const QString &error)
{
    // Any result other than Failed is left without a message.
    if (result == ReportRunner::Result::Failed) {
        qCWarning(lcLabels) << "Etiketten:" << error;
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Etiketten lassen sich nicht erstellen:\n%1").arg(error));
    }
}

void LabelController::printSelection()
{
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    std::vector<InstrumentLabel> labels;
    QString error;
    if (!selectionLabels(&labels, &error)) {
        // The no-selection text is shown as it is; read errors get a heading.
        m_prompter.message(Prompter::Kind::Information,
                           error == noSelectionMessage() ? error
                                                         : QStringLiteral("Die Auswahl lässt sich nicht lesen:\n%1").arg(error));
        return;
    }
    if (labels.empty()) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Die Auswahl ist leer: es gibt keine Etiketten."));
        return;
    }
    report(run(labels, &error), error);
}

void LabelController::printInstrument(const InstrumentLabel &label)
{
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    // An empty identifier means no instrument is chosen, as currentInstrumentLabel produces it.
    if (label.identifier.isEmpty()) {
        m_prompter.message(Prompter::Kind::Information, noInstrumentMessage());
        return;
    }
    QString error;
    report(run({label}, &error), error);
}

InstrumentLabel LabelController::currentInstrumentLabel(const OverviewController::Details &d)
{
    InstrumentLabel label = LabelController::label(d.identifier, d.kindName, d.lastInspection, d.interval, d.stateValue,
                                                   QDate::currentDate());
    // A negative id means no record is current; clearing the identifier makes printInstrument
    // refuse.
    if (d.id < 0)
        label.identifier.clear();
    return label;
}

int LabelController::selectionCount() const
{
    // Without a built list the selection's row count is not consulted.
    return m_selection.kind() == CurrentSelection::Kind::None ? 0 : m_selection.rowCount();
}
