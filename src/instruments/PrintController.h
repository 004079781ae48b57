#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "print/ReportProject.h"
#include "print/ReportRunner.h"

#include <QObject>
#include <QStringList>
#include <optional>

class AddressesController;
class CurrentSelection;
class InfoController;
class ReferencesController;
class Settings;
class StatisticsController;

// The print buttons of the register side: "Liste drucken          " with its report list
// "Druckauswahl" in the box "Messreferenz", "Schrottliste drucken" on page "Info", "Drucken >"
// of the statistics sub-page, and the output option "Tempdatei" / "RAM" every run uses.
//
// The reports read the program's lists through feeds: the register project's
// RvDataSetConnection1 is the current selection, RvDataSetConnection2 the current row of the
// address list (the print address), RvCustomConnection1 the reference text and the caliper
// values, RvDataSetConnection3 the Info list; the module project's RvCustomConnectionMemo is the
// memo of the statistics sub-page and its heading.
class PrintController final : public QObject {
    Q_OBJECT
public:
    PrintController(Session &session, Prompter &prompter, ReportOutput &output, CurrentSelection &selection, InfoController &info,
                    AddressesController &addresses, ReferencesController &references, Settings &settings,
                    StatisticsController &statistics, QObject *parent = nullptr);

    ReportRunner &runner() { return m_runner; }
    // "Tempdatei" (true) or "RAM" (false, the default).
    bool tempFile() const { return m_runner.store() == ReportPageStore::Kind::TempFile; }
    void setTempFile(bool on);

    // "Liste drucken          ": refused for read-only logins; otherwise the register project is
    // opened, its reports fill "Druckauswahl" and the box "Messreferenz" shows.
    void showReportList();
    QStringList reportNames() const { return m_reportNames; }
    // A click on a report of "Druckauswahl": the question, then the report.
    void chooseReport(const QString &name);
    // "Schrottliste drucken".
    void printScrapList();
    // "Drucken >" of the statistics sub-page.
    void printMemo();

    // A report of the register project with the lists as they are now, without questions.
    ReportRunner::Result runRegisterReport(const QString &name, QString *error);
    // "MemoReport" of the test-module project with the memo and its heading.
    ReportRunner::Result runMemoReport(QString *error);

    static QString choiceQuestion();
    static QString scrapAddressQuestion(const QStringList &address);
    static QString scrapAddressHint();

signals:
    void changed();
    // Page "Datenspeicher", sub-page "Adressen", is to be shown.
    void addressesPageRequested();

private:
    std::optional<ReportProject> openProject(const QString &folder, QString *error);

    Session &m_session;
    Prompter &m_prompter;
    ReportRunner m_runner;
    CurrentSelection &m_selection;
    InfoController &m_info;
    AddressesController &m_addresses;
    ReferencesController &m_references;
    Settings &m_settings;
    StatisticsController &m_statistics;
    QStringList m_reportNames;
};
