#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "instruments/LabelCatalogue.h"
#include "instruments/LabelLayouter.h"
#include "instruments/OverviewController.h"
#include "print/ReportRunner.h"

#include <QDate>
#include <QObject>
#include <optional>
#include <vector>

class CurrentSelection;
class RegisterData;

// Instrument labels: for the current selection of page "Druck - Prüfvorlage", or for the
// current instrument of page "Übersicht". The stock ("3x8", "4x10", "2x7", "62mm") and the
// position of the first label on a partly used sheet are chosen first; the labels then go
// through the report engine's output (printer, preview, PDF file).
class LabelController final : public QObject {
    Q_OBJECT
public:
    LabelController(RegisterData &data, Session &session, Prompter &prompter, ReportRunner &runner,
                    CurrentSelection &selection, QObject *parent = nullptr);

    // The label stocks; null (with the reason logged) when the label file cannot be read.
    const LabelCatalogue *catalogue() const { return m_catalogue ? &*m_catalogue : nullptr; }
    QString formatKey() const { return m_format; }
    // False for a key the catalogue does not know.
    bool setFormatKey(const QString &key);
    const LabelFormat *format() const;
    int start() const { return m_start; }
    // Clamped to the positions of the format's page.
    void setStart(int position);
    // The date the due texts are judged against (today unless set).
    void setToday(const QDate &date) { m_today = date; }

    // What one instrument's label shows, by the due-date rule.
    static InstrumentLabel label(const QString &identifier, const QString &kind, const QString &lastInspection,
                                 const QVariant &interval, const QVariant &status, const QDate &today);
    // The label of the overview's current instrument (today's due texts); without an identifier
    // when none is chosen.
    static InstrumentLabel currentInstrumentLabel(const OverviewController::Details &details);
    // How many labels "Etiketten drucken" would print: the rows of the built selection, 0 when
    // none is built.
    int selectionCount() const;
    // The labels of the current selection as built, in its order; false (with the reason) when
    // no list is built or it cannot be read.
    bool selectionLabels(std::vector<InstrumentLabel> *labels, QString *error) const;

    // Runs the labels through the output; Failed with the reason in *error.
    ReportRunner::Result run(const std::vector<InstrumentLabel> &labels, QString *error);

    // The buttons: refused for read-only logins; failures are said in German.
    void printSelection();
    void printInstrument(const InstrumentLabel &label);

    static QString noSelectionMessage() { return QStringLiteral("Zuerst Lagerortliste  oder Prüfliste erstellen"); }
    static QString noInstrumentMessage() { return QStringLiteral("Es ist kein Messmittel gewählt."); }

private:
    void report(ReportRunner::Result result, const QString &error);

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    ReportRunner &m_runner;
    CurrentSelection &m_selection;
    std::optional<LabelCatalogue> m_catalogue;
    QString m_catalogueError;
    QString m_format = QStringLiteral("3x8");
    int m_start = 1;
    QDate m_today;
};
