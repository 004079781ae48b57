#pragma once

#include "common/Prompter.h"

#include <functional>

// The prompter of the command-line reports: messages go to the command's output, each on one
// line; questions get the cautious answer, choosers and input boxes are cancelled.
class CommandPrompter final : public Prompter {
public:
    explicit CommandPrompter(const std::function<void(const QString &)> &say) : m_say(say) {}
    Answer message(Kind, const QString &text, Buttons buttons) override
    {
        m_say(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> inputText(const QString &, const QString &) override { return std::nullopt; }
    void beep() override {}

private:
    const std::function<void(const QString &)> &m_say;
};
