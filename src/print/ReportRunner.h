#pragma once

#include "print/ReportLayouter.h"
#include "print/ReportOutput.h"
#include "print/ReportPageStore.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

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
    // The same steps for a document laid out by other means (the labels): `layout` fills the
    // page store of the run, or gives nothing with the reason.
    using Layout = std::function<std::unique_ptr<ReportDocument>(std::unique_ptr<ReportPageStore> store, QString *error)>;
    Result run(const ReportProject::Settings &settings, const QString &report, const Layout &layout, QString *error);
    // Pages of the last report laid out.
    int lastPageCount() const { return m_lastPages; }

private:
    ReportOutput &m_output;
    ReportPageStore::Kind m_store = ReportPageStore::Kind::Memory;
    QDate m_printDate;
    int m_lastPages = 0;
};
