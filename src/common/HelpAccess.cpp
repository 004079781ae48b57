/*
 * Connects the help panels and menu entries to three sources: the help file beside the program,
 * the built-in pages and the online address. The constructor notes whether the help file exists.
 * requestTopic shows the two database-choice texts through the Prompter while no file is attached,
 * and otherwise emits topicRequested. openWholeHelp first moves a pending update over the help
 * file, then opens the file through the replaceable opener, or emits contentsRequested when there
 * is no file. Each failure is logged under the category kalidor.help and reported with failedText.
 */
#include "common/HelpAccess.h"

#include "common/Prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHelp, "kalidor.help")

HelpAccess::HelpAccess(Prompter &prompter, QString programFolder, QUrl onlineHelp, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_folder(std::move(programFolder)), m_online(std::move(onlineHelp))
{
    // This is set here and later only switched to true by openWholeHelp; nothing sets it back to
    // false.
    m_attached = QFileInfo(helpFile()).isFile();
    m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QString HelpAccess::helpFile() const
{
    return QDir(m_folder).filePath(helpFileName());
}

QString HelpAccess::updateFile() const
{
    return QDir(m_folder).filePath(updateFileName());
}

QString HelpAccess::selectionText()
{
    return QStringLiteral(
        "Datenbankauswahl\n\nHier öffnen Sie eine ausgewählte Datenbank.\n\nAuswahlen können Sie direkt beim Programmstart.\n"
        "Sie haben das Datenbankprogramm gestartet in dem \nSie die Datenbankdatei auf das Kalidorsprogramm \n"
        "geschoben haben oder öffnen mit gewählt haben.\n\nSie haben die Kalidor gestartet und die \n"
        "Datenbankdatei auf das gelbe Eingabefeld geschoben, oder\ndie Datenbankdatei direkt durch einen Doppelklick auf das Feld \n"
        "ausgewählt.\n\nSie können auch die ausgewählte Datenbankdatei zur Stammdatenbank \nmachen, in dem sie auf Einfügen klicken.");
}

QString HelpAccess::startDatabaseText()
{
    return QStringLiteral("Stammdatenbank\n\nFalls Sie die Datenbank immer auf dem gleichen\n Rechner öffnen, können Sie hier die Datenbank \n"
                          "einmal eintragen.\nBei dem nächsten Programmstart ist so die Datenbank \nsofort zu öffnen bereit.\n");
}

void HelpAccess::requestTopic(int topic, bool ownText)
{
    // Topic 102 comes as a warning and topic 103 as information. With a help file attached, both
    // go on to topicRequested like any other topic.
    if (ownText && !m_attached && topic == 102) {
        m_prompter.message(Prompter::Kind::Warning, selectionText());
        return;
    }
    if (ownText && !m_attached && topic == 103) {
        m_prompter.message(Prompter::Kind::Information, startDatabaseText());
        return;
    }
    emit topicRequested(topic);
}

bool HelpAccess::takePendingUpdate()
{
    const QString update = updateFile();
    // No pending update counts as success.
    if (!QFileInfo::exists(update))
        return true;
    const QString help = helpFile();
    // The old file is removed first because QFile::rename does not overwrite an existing target.
    if (QFileInfo::exists(help) && !QFile::remove(help)) {
        qCWarning(lcHelp) << "Hilfedatei kann nicht ersetzt werden:" << help;
        m_prompter.message(Prompter::Kind::Error, failedText());
        return false;
    }
    if (!QFile::rename(update, help)) {
        qCWarning(lcHelp) << "Hilfe-Update kann nicht umbenannt werden:" << update;
        m_prompter.message(Prompter::Kind::Error, failedText());
        return false;
    }
    return true;
}

void HelpAccess::openWholeHelp()
{
    // On failure the message has already been shown.
    if (!takePendingUpdate())
        return;
    // This check comes after the update move, so a file that has just arrived through an update
    // counts.
    if (!QFileInfo(helpFile()).isFile()) {
        emit contentsRequested();
        return;
    }
    // attachedChanged fires only on the change from no file to file.
    if (!m_attached) {
        m_attached = true;
        emit attachedChanged(true);
    }
    // The opener returns false when the desktop cannot open the file; the user then sees
    // failedText.
    if (!m_opener(QUrl::fromLocalFile(helpFile()))) {
        qCWarning(lcHelp) << "Hilfedatei lässt sich nicht öffnen:" << helpFile();
        m_prompter.message(Prompter::Kind::Error, failedText());
    }
}

void HelpAccess::openOnlineHelp()
{
    if (!m_opener(m_online)) {
        qCWarning(lcHelp) << "Onlinehilfe lässt sich nicht öffnen:" << m_online.toString();
        m_prompter.message(Prompter::Kind::Error, failedText());
    }
}
