/*
 * Stands in for the program's dialogs. Each call is recorded first, even one that then fails the
 * test. Answers come from two FIFO queues: button answers for message boxes, and optional texts
 * shared by all choosers and the input box, taken in call order whatever the call.
 */
#include "support/ScriptedPrompter.h"

#include <QTest>

Prompter::Answer ScriptedPrompter::message(Kind kind, const QString &text, Buttons buttons)
{
    m_records.append({Call::Message, kind, text, buttons, {}});
    // A box with only OK needs no queued answer.
    if (m_autoOk && buttons == Buttons::Ok)
        return Answer::Ok;
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // qFail marks the test failed but returns, so the caller still gets Closed and carries on.
    QTest::qFail(qPrintable(QStringLiteral("unexpected message box: %1").arg(text)), __FILE__, __LINE__);
    return Answer::Closed;
}

std::optional<QString> ScriptedPrompter::takeText(const char *what, const QString &title)
{
    if (m_texts.empty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected %1: %2").arg(QLatin1String(what), title)), __FILE__, __LINE__);
        return std::nullopt;
    }
    // A queued nullopt is handed back as it is, standing for a cancelled dialog, without failing
    // the test.
    std::optional<QString> t;
    t.swap(m_texts.front());
    m_texts.pop_front();
    return t;
}

std::optional<QString> ScriptedPrompter::openFile(const QString &title, const QString &filters, const QString &)
{
    // Chooser records fill kind and buttons with Plain and Ok; the start folder is not recorded.
    m_records.append({Call::OpenFile, Kind::Plain, title, Buttons::Ok, filters});
    return takeText("file chooser", title);
}

std::optional<QString> ScriptedPrompter::saveFile(const QString &title, const QString &filters, const QString &)
{
    m_records.append({Call::SaveFile, Kind::Plain, title, Buttons::Ok, filters});
    return takeText("save chooser", title);
}

std::optional<QString> ScriptedPrompter::chooseFolder(const QString &title, const QString &)
{
    m_records.append({Call::ChooseFolder, Kind::Plain, title, Buttons::Ok, {}});
    return takeText("folder chooser", title);
}

std::optional<QString> ScriptedPrompter::inputText(const QString &caption, const QString &prompt)
{
    m_records.append({Call::InputText, Kind::Plain, caption, Buttons::Ok, prompt});
    return takeText("input box", caption);
}

void ScriptedPrompter::beep()
{
    m_records.append({Call::Beep, Kind::Plain, {}, Buttons::Ok, {}});
}

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
    for (const Record &r : m_records)
        if (r.call == Call::Message)
            texts << r.text;
    return texts;
}

QString ScriptedPrompter::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

int ScriptedPrompter::beeps() const
{
    int n = 0;
    for (const Record &r : m_records)
        n += r.call == Call::Beep;
    return n;
}

void ScriptedPrompter::clear()
{
    m_records.clear();
    // Queued answers go as well, so allAnswersUsed() is true afterwards.
    m_answers.clear();
    m_texts.clear();
}
