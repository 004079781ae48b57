#pragma once

#include "instruments/CurrentSelection.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"
#include "testmodule/BenchController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"

#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <memory>

// The calibration bench on a real register (from the template) and a real module file, wired
// as the window wires it, with the helpers its tests share. A test class derives from it and
// calls setUp() in init() and tearDown() in cleanup().
class BenchFixture : public QObject {
protected:
    static void initEnvironment();
    void setUp();
    // Closes everything; fails the test when a queued answer was not used.
    void tearDown();

    ScriptedPrompter &prompter() { return m_reg->prompter; }
    QString makeModule(const QString &name = QStringLiteral("Prüfbericht.kbb"));
    void openModule(const QString &path);
    void buildPruefliste();
    int rowOf(const QString &identifier);
    void select(const QString &identifier, bool visualOk = true);
    void enter(int row, const QString &value) { m_bench->enterMeasured(row, value); }
    // A three-point bench without the register: gauge blocks 0 / 41,3 / 131,4, tolerance 0,02.
    void gaugeBench();
    QStringList references();
    QStringList labels();
    QStringList permitted();
    QStringList resultsOf();
    QSqlRecord lastRecord();
    QVariant registerValue(const QString &identifier, const QString &column);
    void addRecord(const QString &identifier, const QString &date, const QString &result);
    // Six texts written as "a|b|c|d|e|f".
    static QStringList six(const QString &joined) { return joined.split(QLatin1Char('|')); }

    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<CurrentSelection> m_selection;
    std::unique_ptr<TestModule> m_module;
    std::unique_ptr<TestModuleController> m_modules;
    std::unique_ptr<BenchController> m_bench;
};
