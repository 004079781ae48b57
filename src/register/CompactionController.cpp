/*
 * Compacts the start database file on request. It refuses a server register, offers to close an
 * open connection, asks for confirmation, then hands the file to RegisterCompaction::run with the
 * register's password. The RegisterController's status label shows Waiting before the work and
 * Finished after it, failure included. A file the program holds open is refused before any file
 * work; these files come from the open-files source and from the current connection.
 */
#include "register/CompactionController.h"

#include "db/ConnectionFactory.h"
#include "register/NewRegister.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCompactionController, "kalidor.register.compaction")

CompactionController::CompactionController(RegisterController &registerController, RegisterData &data,
                                           Prompter &prompter, QObject *parent)
    : QObject(parent), m_register(registerController), m_data(data), m_prompter(prompter),
      m_openFiles([] { return QStringList(); })
{
}

bool CompactionController::applies(const QString &path)
{
    // Anything ConnectionFactory does not treat as a server address counts as a file.
    return !ConnectionFactory::isServerAddress(path);
}

bool CompactionController::compact()
{
    const QString path = m_register.startPath();
    // A server keeps its databases compact itself (autovacuum); there is nothing to do here.
    if (!applies(path)) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Die Stammdatenbank liegt auf einem Datenbankserver.\n\n"
                                          "Der Server kompaktiert seine Datenbanken selbst;\n"
                                          "hier ist nichts zu tun."));
        return false;
    }
    if (m_data.connected()) {
        const auto answer = m_prompter.message(
            Prompter::Kind::Information,
            QStringLiteral("Achtung \n\nEs wird dringend empfohlen, die Datenbank \nvorher zu Schließen.\n\n"
                           "Soll die Datenbank geschlossen werden."),
            Prompter::Buttons::YesNoCancel);
        // Closing the dialog counts as Cancel. No keeps the connection open and goes on, and the
        // open-file check below then catches that file.
        if (answer == Prompter::Answer::Cancel || answer == Prompter::Answer::Closed)
            return false;
        if (answer == Prompter::Answer::Yes)
            m_register.close();
    }
    if (m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Achtung\n\ndieser Vorgang kann einige Zeit in  Anspruch nehmen"),
                           Prompter::Buttons::OkCancel)
        != Prompter::Answer::Ok)
        return false;

    m_register.setStatusText(Waiting);
    // A file this program has open (the register, a test module) cannot be replaced.
    QStringList open = m_openFiles();
    if (m_data.connected())
        open << m_data.path();
    QString error;
    bool ok = false;
    if (NewRegister::isOpenFile(path, open))
        error = QStringLiteral("Die Datei ist in diesem Programm geöffnet.");
    else
        ok = RegisterCompaction::run(path, m_register.password(), &error, m_hook);
    if (!ok) {
        qCWarning(lcCompactionController) << "Kompaktieren von" << path << "fehlgeschlagen:" << error;
        // The detailed reason goes only to the log; the user sees a short message.
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim kompaktieren"));
    }
    // Set after a failure too, so the label does not stay at Waiting.
    m_register.setStatusText(Finished);
    return ok;
}
