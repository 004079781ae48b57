#pragma once

#include "reports/ReportLayouter.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPageStore.h"

#include <QDate>
#include <QString>

// Runs a report, the same steps for every print button: the page store from the output option
// ("Tempdatei" or "RAM"), the report chosen by its name, the output dialog,
// the pages laid out from the feeds and given to the output; afterwards the pages are released.
class ReportRunner final {
public:
    enum class Result { Done, Cancelled, Failed };

    explicit ReportRunner(ReportOutput &output) : m_output(output) {}

    ReportPageStore::Kind store() const { return m_store; }
    void setStore(ReportPageStore::Kind store) { m_store = store; }
    // The date the reports print ("Formular erstellt am …"); today unless set.
    void setPrintDate(const QDate &date) { m_printDate = date; }

    // Runs report `report` of an opened project. Failed: the reason in *error.
    Result run(const ReportProject &project, const QString &report, const ReportLayouter::Feeds &feeds, QString *error);
    // Pages of the last report laid out.
    int lastPageCount() const { return m_lastPages; }

private:
    ReportOutput &m_output;
    ReportPageStore::Kind m_store = ReportPageStore::Kind::Memory;
    QDate m_printDate;
    int m_lastPages = 0;
};
