#pragma once

#include "common/Prompter.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class Connection;

// What every measuring program shares: settings kept out of the user's, a prompter that
// answers every box, and the paths of the synthetic register and module.
class BenchEnvironment final {
public:
    BenchEnvironment();
    QString registerPath() const { return m_register; }
    bool onServer() const;
    QString modulePath() const { return m_module; }
    bool ready(QString *error) const;
    // The benchmark register copied to `target` (a file there is replaced), opened for writing
    // and brought up to date as the program's opening does; null with *error when that fails.
    // Only for a register file.
    std::unique_ptr<Connection> openUpgradedCopy(const QString &target, QString *error) const;

private:
    QTemporaryDir m_settings;
    QString m_register;
    QString m_module;
};

// How a measuring program starts: `refuseServer` (when set) is said and the program ends when the
// register is on a server; `prepare` makes what the measurements need before they run and returns
// a text when that fails; with `peakMemory` the run ends with this process's peak memory.
struct BenchStart {
    const char *refuseServer = nullptr;
    bool peakMemory = false;
    std::function<QString(BenchEnvironment &)> prepare;
};

// The start-up the measuring programs share: a GUI application (offscreen unless QT_QPA_PLATFORM
// says otherwise), the environment checked, `start.prepare` run, then the benchmarks chosen by the
// command line. The program's exit status.
int runBenchmarks(int argc, char *argv[], const BenchStart &start = {});

// Answers every message with its cautious choice and cancels every chooser.
class QuietPrompter final : public Prompter {
public:
    Answer message(Kind, const QString &, Buttons buttons) override
    {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> inputText(const QString &, const QString &) override { return std::nullopt; }
    void beep() override {}
};

// Peak resident memory of this process in kilobytes (VmHWM), or -1.
long peakMemoryKb();
