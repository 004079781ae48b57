#pragma once

#include "common/Prompter.h"
#include "register/ChangeLogBrowser.h"
#include "register/ChangeLogVerifier.h"
#include "print/ReportRunner.h"

#include <QObject>

class RegisterData;
class ReportOutput;
class Session;

// "Änderungsprotokoll": the entries of the change log a page at a time, filtered and sorted, with
// "Protokoll prüfen" and printing. A user with the right "rwa" sees the whole log; every other
// login only the entries of the instrument the overview has chosen. Nothing here writes to the
// log or changes an entry.
class ChangeLogController final : public QObject {
    Q_OBJECT
public:
    ChangeLogController(RegisterData &data, const Session &session, Prompter &prompter, QObject *parent = nullptr);

    // Whether the login may see the whole log ("rwa").
    bool mayBrowseAll() const;

    // The entries of one instrument. False (with a message) when the log cannot be read.
    bool showInstrument(qint64 id, const QString &identifier);
    // The whole log; refused (with a message) without the right.
    bool showAll();
    bool showsInstrument() const { return m_browser.filter().instrument.has_value(); }
    const QString &instrumentIdentifier() const { return m_identifier; }

    // Narrowing the whole log (the instrument of an instrument's view stays); back to page one.
    bool setFilter(const ChangeLogBrowser::Filter &filter);
    bool setOrder(ChangeLogBrowser::Column column, Qt::SortOrder order);
    bool goToPage(int page);

    const ChangeLogBrowser &browser() const { return m_browser; }
    // The tables the log has entries of (for the table filter).
    QStringList tables();
    // "Seite 2 von 40, 7.913 Einträge"
    QString pageText() const;

    // "Protokoll prüfen": checks the chain and the instruments' values, reports progress and
    // shows the outcome. The last outcome stays for the page to show.
    void verify();
    void cancelVerify() { m_cancel = true; }
    bool verifying() const { return m_verifying; }
    const QString &lastVerification() const { return m_lastVerification; }

    // "Drucken": the entries that pass the filter, in the grid's order, through the report
    // engine (printer, preview or PDF). Asks before a very long print.
    ReportRunner::Result print(ReportOutput &output, QString *error);
    static QString folder() { return QStringLiteral(":/reports/changelog"); }
    // Prints beyond this many entries ask first.
    static constexpr qint64 LongPrint = 5000;

signals:
    void changed();
    void verifyStarted();
    void verifyProgress(qint64 done, qint64 total);
    void verifyFinished();

private:
    bool reload(int page);

    RegisterData &m_data;
    const Session &m_session;
    Prompter &m_prompter;
    ChangeLogBrowser m_browser;
    QString m_identifier;
    bool m_verifying = false;
    bool m_cancel = false;
    QString m_lastVerification;
};
