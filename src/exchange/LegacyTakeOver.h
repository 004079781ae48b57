#pragma once

#include "common/Prompter.h"
#include "exchange/LegacyConverter.h"

#include <QObject>
#include <QString>
#include <optional>

// What happens when the user opens a register or module of the older format (or names one as
// the source of an import): the question, the copy beside the file under a name that never
// overwrites, the progress while it is written, the message when it fails. The controllers
// call it before they connect; the window shows its progress.
class LegacyTakeOver final : public QObject {
    Q_OBJECT
public:
    explicit LegacyTakeOver(Prompter &prompter, QObject *parent = nullptr);

    // A file of the older format: asks, writes the copy stamped with `password` and returns its
    // path. Any other file comes back as it is. Nothing when the user declines or the copy
    // cannot be made (the reason is shown).
    std::optional<QString> usable(const QString &path, LegacyConverter::Kind kind, const QString &password);

    bool running() const { return m_running; }
    // The progress display's text while `file` is taken over.
    static QString progressText(const QString &file)
    {
        return QStringLiteral("%1 wird in das aktuelle Format übernommen …").arg(file);
    }

public slots:
    // The progress display's "Abbrechen": the conversion stops at its next report.
    void cancel() { m_cancelled = true; }

signals:
    void started(const QString &file);
    void progress(qint64 done, qint64 total);
    void finished();

private:
    Prompter &m_prompter;
    bool m_running = false;
    bool m_cancelled = false;
};
