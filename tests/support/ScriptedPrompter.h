#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

// A prompter for tests: records every call and returns answers the test queued beforehand.
// A call with no queued answer fails the running test.
class ScriptedPrompter final : public Prompter {
public:
    enum class Call { Message, OpenFile, SaveFile, ChooseFolder, InputText, Beep };
    struct Record {
        Call call;
        Kind kind = Kind::Plain;
        QString text;          // message text, or the title / caption of a chooser or input box
        Buttons buttons = Buttons::Ok;
        QString detail;        // filters of a file chooser, prompt of an input box
    };

    // Answers, taken in order by the calls of the matching sort.
    void answer(Answer answer) { m_answers.push_back(answer); }
    void answerText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }
    // Messages with only an OK button are answered OK without taking a queued answer when this is
    // on (default).
    void setAutoOk(bool on) { m_autoOk = on; }

    Answer message(Kind kind, const QString &text, Buttons buttons = Buttons::Ok) override;
    std::optional<QString> openFile(const QString &title, const QString &filters, const QString &start = {}) override;
    std::optional<QString> saveFile(const QString &title, const QString &filters, const QString &start = {}) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &start = {}) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt) override;
    void beep() override;

    const QList<Record> &records() const { return m_records; }
    QStringList messages() const;   // the texts of the message boxes, in order
    QString lastMessage() const;
    int beeps() const;
    void clear();
    bool allAnswersUsed() const { return m_answers.empty() && m_texts.empty(); }

private:
    std::optional<QString> takeText(const char *what, const QString &title);

    QList<Record> m_records;
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_texts;
    bool m_autoOk = true;
};
