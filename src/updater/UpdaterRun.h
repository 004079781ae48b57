#pragma once

#include "updater/UpdaterTimings.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class FileOperations;
class Prompter;
class Restarter;

// The run of the updater, without a window: waits for the main program to end, fetches the new
// file beside the target, proves it with the maker's signature, puts it in the target's place
// and opens the target again. The window shows the state kept here.
class UpdaterRun final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        MissingArguments, // started without target and address: nothing changed, nothing run
        SystemFolder,     // the target lies below /usr, the package manager's: nothing fetched, nothing written
        Replaced,         // the new file stands in the target's place
        DownloadFailed,   // no connection, time-out, error answer or file error
        SignatureRefused, // the download was not signed by the maker and was deleted
        OldNotMoved,      // the target could not be moved aside
        NewNotRenamed,    // the download could not take the target's name; the old file is back
    };

    static constexpr const char *DownloadSuffix = "Updat"; // the download beside the target
    static constexpr const char *AsideSuffix = "Alt";      // the old target during the replacement

    // arguments: the target path and the address of the new file. files: null for the real ones.
    UpdaterRun(QStringList arguments, Prompter &prompter, Restarter &restarter, QByteArray publicKey,
               UpdaterTimings timings = UpdaterTimings::standard(), FileOperations *files = nullptr,
               QObject *parent = nullptr);
    ~UpdaterRun() override;

    // Begins the work after the start delay (once).
    void start();

    bool lampOn() const { return m_lampOn; }
    QColor lampColour() const { return m_lampOn ? QColor(Qt::red) : m_lampOffColour; }
    QString rightsText() const { return m_rightsText; }
    QString progressText() const { return m_progressText; }
    qint64 progressMaximum() const { return m_progressMaximum; }
    qint64 progressValue() const { return m_progressValue; }
    Outcome outcome() const { return m_outcome; }
    // The file opened again at the end (empty when none was).
    QString restarted() const { return m_restarted; }

signals:
    void changed();
    // The run is over: the window closes.
    void finished();

private:
    void work();
    void replace(const QString &target, const QString &download, const QByteArray &signature, bool signatureFetched);
    void finish(Outcome outcome, const QString &target = {});
    void pause(int ms);
    void error(const QString &text);

    QStringList m_arguments;
    Prompter &m_prompter;
    Restarter &m_restarter;
    QByteArray m_publicKey;
    UpdaterTimings m_timings;
    FileOperations *m_files;
    FileOperations *m_ownFiles = nullptr;
    bool m_started = false;
    bool m_lampOn = true;
    QColor m_lampOffColour = QColor(0x00, 0xFF, 0x00); // lime
    QString m_rightsText = QStringLiteral("Bitte warten");
    QString m_progressText = QStringLiteral("Updaten ");
    qint64 m_progressMaximum = 0;
    qint64 m_progressValue = 0;
    Outcome m_outcome = Outcome::Running;
    QString m_restarted;
};
