#pragma once

#include "common/Prompter.h"
#include "db/CheckedQueryModel.h"

#include <QObject>
#include <functional>

class StatisticsController;
class TestModule;

// Group "Prüfmodul" of the statistics sub-page: the calibration records of the open module
// counted by instrument kind ("Kalibrierte Messmittel") and by result ("Messmittel Status" and
// the button without caption), shown in the statistics grid.
class ModuleStatistics final : public QObject {
    Q_OBJECT
public:
    ModuleStatistics(TestModule &module, StatisticsController &statistics, Prompter &prompter, QObject *parent = nullptr);

    // The module's open command ("      Prüfmodul öffnen"); true when a module is open afterwards.
    void setOpenModuleAction(std::function<bool()> open) { m_open = std::move(open); }

    bool countKinds();   // "Kalibrierte Messmittel"
    bool countResults(); // "Messmittel Status", the button without caption
    QSqlQueryModel *model() { return &m_model; }

    static QString kindStatement();
    static QString resultStatement();
    static QString noModuleText() { return QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)"); }

private:
    bool show(const QString &statement, const char *operation, bool reportFailure);

    TestModule &m_module;
    StatisticsController &m_statistics;
    Prompter &m_prompter;
    std::function<bool()> m_open;
    CheckedQueryModel m_model;
};
