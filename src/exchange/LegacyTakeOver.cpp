/*
 * Turns a path the user chose into one the caller can open: a file that is not Jet comes back
 * unchanged, while a Jet file is converted into a copy once the user agrees. started, then
 * progress for each converter report, then finished frame each conversion, and cancel() sets a
 * flag that the progress callback hands back to the converter.
 */
#include "exchange/LegacyTakeOver.h"

#include "exchange/JetFile.h"

#include <QDir>
#include <QFileInfo>

LegacyTakeOver::LegacyTakeOver(Prompter &prompter, QObject *parent) : QObject(parent), m_prompter(prompter) {}

std::optional<QString> LegacyTakeOver::usable(const QString &path, LegacyConverter::Kind kind, const QString &password)
{
    if (!JetFile::isJet(path))
        return path;
    if (m_running) // a second request while the progress display lets events through
        return std::nullopt;
    if (m_prompter.message(Prompter::Kind::Confirmation, LegacyConverter::question(), Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes)
        return std::nullopt;

    const QString copy = LegacyConverter::copyPath(path);
    m_running = true;
    // Reset for each run, so a cancel left over from an earlier conversion does not stop this one.
    m_cancelled = false;
    emit started(QFileInfo(path).fileName());
    const LegacyConverter::Result result = LegacyConverter::convert(path, copy, password, kind, [this](qint64 done, qint64 total) {
        emit progress(done, total);
        // Returning false stops the converter, so a cancel takes effect at its next report.
        return !m_cancelled;
    });
    // Cleared before finished is emitted, so running() is already false for listeners of finished.
    m_running = false;
    emit finished();
    if (!result.ok) {
        if (!m_cancelled) // the user who cancelled knows
            m_prompter.message(Prompter::Kind::Error, result.error);
        return std::nullopt;
    }
    if (!result.notes.isEmpty())
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Die Kopie %1 ist angelegt. Dabei wurde geändert:\n\n%2")
                               .arg(QDir::toNativeSeparators(copy), result.notes.join(QLatin1Char('\n'))));
    return copy;
}
