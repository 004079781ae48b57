#pragma once

#include "common/Prompter.h"

#include <QString>
#include <QTemporaryDir>

// What every measuring program shares: settings kept out of the user's, a prompter that
// answers every box, and the paths of the synthetic register and module.
class BenchEnvironment final {
public:
    BenchEnvironment();
    QString registerPath() const { return m_register; }
    bool onServer() const;
    QString modulePath() const { return m_module; }
    bool ready(QString *error) const;

private:
    QTemporaryDir m_settings;
    QString m_register;
    QString m_module;
};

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
