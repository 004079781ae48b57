#pragma once

#include "common/Prompter.h"
#include "print/ReportLayouter.h"
#include "print/ReportRunner.h"

#include <QObject>
#include <QString>

class TestModule;
class TestModuleController;

// The reports of the open test module: "Prüfprotokoll", "Referenzliste", "Defektliste",
// "Defektmeldung" and the calibration certificate "Kalibrieschein", run with the module
// project. They read what the module page shows: the records the record list holds (with its
// identifier or result filter), the client address, the reference list in its current order
// and the addressee of the defect list; the certificate also the module's name.
class ModuleReportController final : public QObject {
    Q_OBJECT
public:
    ModuleReportController(TestModule &module, TestModuleController &modules, Prompter &prompter, ReportRunner &runner,
                           QObject *parent = nullptr);

    // The field under "Defektliste Medeschein übergeben an".
    QString addressee() const { return m_addressee; }
    void setAddressee(const QString &text);

    void printProtocol();    // "Prüfprotokoll drucken"
    void printReferences();  // "Referenzliste - drucken"
    void printDefectList();  // "Defektliste"
    void printDefectNotice(); // "Meldeschein"
    void printCertificate(); // "TEST"

    // A report of the module project with the lists as they are now, without questions.
    ReportRunner::Result run(const QString &report, QString *error);
    ReportRunner &runner() { return m_runner; }

    static QString noModuleWarning() { return QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"); }
    static QString certificateQuestion();
    // The module's name as certificate numbers carry it ("Prüfbericht 2024" for …/Prüfbericht 2024.kbb).
    QString moduleName() const;

private:
    // No module open: the warning and the open command; false then.
    bool moduleOpen();
    void print(const QString &report, const QString &failure);

    TestModule &m_module;
    TestModuleController &m_modules;
    Prompter &m_prompter;
    ReportRunner &m_runner;
    QString m_addressee = QStringLiteral("Herr");
};
