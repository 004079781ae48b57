#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class Prompter;

// The way to the help: the help file KalidorHelp.chm beside the program (with its pending update
// KalidorHelp.chmUpdat), the program's own help pages, and the online help.
class HelpAccess final : public QObject {
    Q_OBJECT
public:
    HelpAccess(Prompter &prompter, QString programFolder, QUrl onlineHelp, QObject *parent = nullptr);

    static QString helpFileName() { return QStringLiteral("KalidorHelp.chm"); }
    static QString updateFileName() { return QStringLiteral("KalidorHelp.chmUpdat"); }
    QString helpFile() const;
    QString updateFile() const;
    // Whether the help file lay beside the program at start.
    bool attached() const { return m_attached; }
    // The label on "Einstellungen" while no help file is attached.
    static QString missingText() { return QStringLiteral("Die Datei KalidorHelp fehlt"); }
    // The texts of the topics 102 and 103 shown while no help file is attached.
    static QString selectionText();
    static QString startDatabaseText();
    static QString failedText() { return QStringLiteral("Fehler"); }

    // How the desktop opens a file or address; tests put a recorder here.
    void setOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

    // A help panel asks for its topic: the topic's page shows (topicRequested). The two panels of
    // the database choice (ownText, topics 102 and 103) show their texts instead while no help
    // file is attached.
    void requestTopic(int topic, bool ownText = false);
    // "HTML Hilfe": a pending update replaces the help file first; then the desktop opens the help
    // file, or, without one, the program's own help shows its contents (contentsRequested).
    void openWholeHelp();
    // "HTML Onlinehilfe": the online help in the web browser.
    void openOnlineHelp();
    QUrl onlineHelp() const { return m_online; }

signals:
    void topicRequested(int topic);
    void contentsRequested();
    // The help file came into place (a pending update was moved there).
    void attachedChanged(bool attached);

private:
    // Moves a pending update into place; false (and said so) when that fails.
    bool takePendingUpdate();

    Prompter &m_prompter;
    QString m_folder;
    QUrl m_online;
    bool m_attached = false;
    std::function<bool(const QUrl &)> m_opener;
};
