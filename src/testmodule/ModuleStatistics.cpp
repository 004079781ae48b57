/*
 * Counts the open module's calibration records in Kalibrierliste, grouped by instrument kind or by
 * result, and hands its one query model to the statistics grid. Both counts go through show(),
 * which first makes sure a module is open and offers the open command once, then releases the
 * previous result before running the new statement. The model's query is also released whenever
 * the module announces that it is about to close.
 */
#include "testmodule/ModuleStatistics.h"

#include "db/QueryModels.h"
#include "db/Sql.h"
#include "instruments/StatisticsController.h"
#include "testmodule/TestModule.h"

#include <QSqlError>
#include <QSqlQuery>

ModuleStatistics::ModuleStatistics(TestModule &module, StatisticsController &statistics, Prompter &prompter, QObject *parent)
    : QObject(parent), m_module(module), m_statistics(statistics), m_prompter(prompter)
{
    // Releasing before the module closes frees the model's hold on the module's database, while
    // the grid keeps the same model object.
    connect(&m_module, &TestModule::aboutToClose, this, [this] { releaseQuery(m_model); });
}

QString ModuleStatistics::kindStatement()
{
    return QStringLiteral("SELECT COUNT(*) AS [Anzahl der ], Messmittel FROM Kalibrierliste GROUP BY Messmittel "
                          "ORDER BY Messmittel COLLATE DE");
}

QString ModuleStatistics::resultStatement()
{
    return QStringLiteral("SELECT COUNT(Ergebnis) AS [Anzahl der Messmittel ], Ergebnis FROM Kalibrierliste GROUP BY Ergebnis "
                          "ORDER BY Ergebnis COLLATE DE");
}

bool ModuleStatistics::countKinds()
{
    // Kind counts fail without a message (reportFailure false); only the result count tells the
    // user about a failure.
    return show(kindStatement(), "Kalibrierte Messmittel zählen", false);
}

bool ModuleStatistics::countResults()
{
    return show(resultStatement(), "Messmittel nach Status zählen", true);
}

bool ModuleStatistics::show(const QString &statement, const char *operation, bool reportFailure)
{
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Information, noModuleText());
        // After the notice the open command runs, if one was set, and the module must really be
        // open afterwards; a cancelled or failed open, or no open command at all, ends here with
        // false.
        if (!m_open || !m_open() || !m_module.isOpen())
            return false;
    }
    // The old result is released before the new query runs on the same database.
    releaseQuery(m_model);
    QSqlQuery q(m_module.db());
    const bool ok = Sql::exec(q, statement, operation);
    if (ok)
        m_model.setQuery(std::move(q));
    // The grid shows the statistics' data set, empty after a failure.
    m_statistics.showTestModuleStatistics(&m_model);
    // q was moved into the model only on success, so after a failure it still holds the failed
    // query and its lastError is the reason shown.
    if (!ok && reportFailure)
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Statistik des Prüfmoduls lässt sich nicht lesen:\n%1")
                                                      .arg(Sql::germanReason(q.lastError())));
    return ok;
}
