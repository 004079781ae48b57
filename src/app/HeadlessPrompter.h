#pragma once

#include "common/Prompter.h"

// Answers for runs without a user (the screenshot mode): every message is written to stderr
// and answered with the cautious choice (OK, No, Cancel); choosers and input boxes are cancelled.
class HeadlessPrompter final : public Prompter {
public:
    Answer message(Kind kind, const QString &text, Buttons buttons = Buttons::Ok) override;
    std::optional<QString> openFile(const QString &title, const QString &filters, const QString &start = {}) override;
    std::optional<QString> saveFile(const QString &title, const QString &filters, const QString &start = {}) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &start = {}) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt) override;
    void beep() override {}
};
