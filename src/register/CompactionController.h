#pragma once

#include "common/Prompter.h"
#include "register/RegisterCompaction.h"

#include <QObject>
#include <QStringList>
#include <functional>

class RegisterController;
class RegisterData;

// "Datenbank kompaktieren" on page "Einstellungen": compacts the start database, with the two
// questions before and the status label of group "DATENBANKAUSWAHL " during and after.
class CompactionController final : public QObject {
    Q_OBJECT
public:
    static inline const QString Waiting = QStringLiteral(" BITTE WARTEN ");
    static inline const QString Finished = QStringLiteral("DER VORGANG IST ABGESCHLOSSEN");

    CompactionController(RegisterController &registerController, RegisterData &data, Prompter &prompter,
                         QObject *parent = nullptr);

    // Files open elsewhere in the program (the test module): compacting one of them fails.
    void setOpenFilesSource(std::function<QStringList()> source) { m_openFiles = std::move(source); }
    // Asked before each step of the file work (a seam for tests).
    void setStepHook(RegisterCompaction::StepHook hook) { m_hook = std::move(hook); }

    // True when the register at `path` is compacted here: a file. A server register is kept
    // compact by its server.
    static bool applies(const QString &path);

    // True when the start database was compacted.
    bool compact();

private:
    RegisterController &m_register;
    RegisterData &m_data;
    Prompter &m_prompter;
    std::function<QStringList()> m_openFiles;
    RegisterCompaction::StepHook m_hook;
};
