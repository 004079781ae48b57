/*
 * Drives the driver info corner. showDataSources fills the first list with data-source names and
 * resets the second list and the chosen name. choose takes the lowest valid selected row and loads
 * that source's settings. openAdministrator starts the first configuration tool it finds. The
 * source lookup, attribute lookup, program search and launch are std::function members that
 * default to OdbcCatalog, QStandardPaths and QProcess and can be swapped. choose only acts after
 * showDataSources has found at least one source.
 */
#include "masterdata/DriverInfoController.h"

#include "masterdata/OdbcCatalog.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

DriverInfoController::DriverInfoController(Prompter &prompter, QObject *parent)
    : QObject(parent), m_prompter(prompter),
      m_sources([](QString *error) {
          // The lookup passes on the catalog's error through the optional pointer and returns
          // whatever names were found.
          OdbcCatalog::Sources found = OdbcCatalog::dataSources();
          if (error)
              *error = found.error;
          return found.names;
      }),
      m_attributes([](const QString &name) { return OdbcCatalog::attributes(name); }),
      m_findProgram([](const QString &name) { return QStandardPaths::findExecutable(name); }),
      m_launch([](const QString &program) { return QProcess::startDetached(program, {}); })
{
}

QStringList DriverInfoController::administratorPrograms()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("odbcad32.exe")};
#else
    // unixODBC's own tools (Qt 5 and Qt 4 builds), then iODBC's.
    return {QStringLiteral("ODBCManageDataSourcesQ5"), QStringLiteral("ODBCManageDataSourcesQ4"),
            QStringLiteral("iodbcadm-gtk")};
#endif
}

void DriverInfoController::showDataSources()
{
    QString error;
    m_sourceList = m_sources(&error);
    // m_listed is true only for real names; the NoSources line and the initial lines leave it
    // false, so choose ignores clicks on them.
    m_listed = !m_sourceList.isEmpty();
    // An empty list would look as if the button did nothing.
    if (!m_listed && error.isEmpty())
        m_sourceList = {NoSources};
    m_chosen.clear();
    m_parameterList = InitialParameters;
    // changed() is emitted before the message, so the view already shows the reset lists while the
    // error box is open.
    emit changed();
    if (!error.isEmpty())
        m_prompter.message(Prompter::Kind::Error, error);
}

void DriverInfoController::choose(const QList<int> &selectedRows)
{
    // The initial lines name no data source.
    if (!m_listed)
        return;
    QList<int> rows;
    // Rows outside the list are dropped, and the lowest remaining row is used whatever the click
    // order. For example, {3, 1, 9} on a list of four gives row 1.
    for (const int row : selectedRows)
        if (row >= 0 && row < m_sourceList.size())
            rows << row;
    if (rows.isEmpty())
        return;
    m_chosen = m_sourceList.at(*std::min_element(rows.cbegin(), rows.cend()));
    m_parameterList = m_attributes(m_chosen);
    emit changed();
}

void DriverInfoController::openAdministrator()
{
    for (const QString &name : administratorPrograms()) {
        const QString program = m_findProgram(name);
        if (program.isEmpty())
            continue;
        // A program that was found but fails to start is reported, and the search stops; later
        // candidates are not tried.
        if (!m_launch(program))
            m_prompter.message(Prompter::Kind::Error,
                               QStringLiteral("Das Programm %1 kann nicht gestartet werden.").arg(name));
        return;
    }
    // This is reached only when no candidate was found.
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Auf diesem Rechner ist kein Programm zur Verwaltung der ODBC-Datenquellen installiert.\n\n"
                                      "Die Datenquellen stehen in den Dateien odbc.ini des Systems und des Benutzers."));
}
