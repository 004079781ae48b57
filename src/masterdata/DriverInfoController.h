#pragma once

#include "common/Prompter.h"

#include <QObject>
#include <QStringList>
#include <functional>

// The information corner about database drivers in group "Datenbank einrichten" (page
// "Einstellungen"): the ODBC data sources the system knows, the settings of one, and the
// system's tool for configuring them. Informational only; nothing else uses it.
class DriverInfoController final : public QObject {
    Q_OBJECT
public:
    static inline const QStringList InitialSources{QStringLiteral("Ohne Funktionen"), QStringLiteral("für diese Datenbank")};
    static inline const QStringList InitialParameters{QStringLiteral("Ohne Funktionen für diese Datenbank")};
    static inline const QString NoSources = QStringLiteral("Keine ODBC-Datenquellen eingerichtet");

    explicit DriverInfoController(Prompter &prompter, QObject *parent = nullptr);

    // Where the data sources and their settings come from (the driver manager unless a test
    // sets others).
    void setSourceLookup(std::function<QStringList(QString *error)> lookup) { m_sources = std::move(lookup); }
    void setAttributeLookup(std::function<QStringList(const QString &)> lookup) { m_attributes = std::move(lookup); }
    // Finds a program by name (empty when not installed) and starts one; tests set their own.
    void setProgramLookup(std::function<QString(const QString &)> lookup) { m_findProgram = std::move(lookup); }
    void setLauncher(std::function<bool(const QString &program)> launcher) { m_launch = std::move(launcher); }

    QStringList sources() const { return m_sourceList; }
    QStringList parameters() const { return m_parameterList; }
    QString chosen() const { return m_chosen; }

    // "Datenbanktreiber Info": the first list gets the data sources.
    void showDataSources();
    // A click into the first list: the first selected entry into the text field, its settings
    // into the second list.
    void choose(const QList<int> &selectedRows);
    // "ODBC- Datenquellen-Administrator": starts the system's ODBC configuration tool.
    void openAdministrator();

    // The configuration tools looked for, in this order.
    static QStringList administratorPrograms();

signals:
    void changed();

private:
    Prompter &m_prompter;
    std::function<QStringList(QString *)> m_sources;
    std::function<QStringList(const QString &)> m_attributes;
    std::function<QString(const QString &)> m_findProgram;
    std::function<bool(const QString &)> m_launch;
    QStringList m_sourceList = InitialSources;
    QStringList m_parameterList = InitialParameters;
    QString m_chosen;
    bool m_listed = false;
};
