/*
 * Answers every prompt with no user present: each message is echoed to stderr as one line and gets
 * a fixed answer chosen by its button set, and every file, folder or text request returns no
 * value, as a cancelled dialog would.
 */
#include "app/HeadlessPrompter.h"

#include <cstdio>

Prompter::Answer HeadlessPrompter::message(Kind, const QString &text, Buttons buttons)
{
    // The text is copied before its line breaks become spaces, so each message takes exactly one
    // stderr line and the caller's string stays unchanged.
    std::fprintf(stderr, "Meldung: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    // YesNo is answered No and YesAbort is answered Abort; any button set not listed here gets
    // Cancel.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesOk: return Answer::Ok;
    case Buttons::YesAbort: return Answer::Abort;
    default: return Answer::Cancel;
    }
}

std::optional<QString> HeadlessPrompter::openFile(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> HeadlessPrompter::saveFile(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> HeadlessPrompter::chooseFolder(const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> HeadlessPrompter::inputText(const QString &, const QString &)
{
    return std::nullopt;
}
