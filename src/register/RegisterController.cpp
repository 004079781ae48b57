/*
 * Drives the register group: picking the start and direct paths, opening one of them, upgrading
 * it, closing it, and creating a new file. Every action only updates the fields the page reads and
 * then emits changed(); each question or report goes through the Prompter. open() runs a fixed
 * chain: clear, gate, connect, compatibility, background integrity check, upgrade, data sets,
 * login. settleIntegrity() ties that background check to the first write. commonFirstSteps() runs
 * at the start of every open() and close(), so no state from the previous register (login, change
 * log actor, check result) carries over.
 */
#include "register/RegisterController.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "db/CheckedQueryModel.h"
#include "db/ConnectionWatch.h"
#include "register/ChangeLog.h"
#include "register/NewRegister.h"
#include "register/RegisterData.h"
#include "register/RegisterStore.h"
#include "register/RegisterUpgrade.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCannotOpen = QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n");
const QString kIncompatible = QStringLiteral("Die Datenbank ist nicht kompatibel.");
const QString kDataSetsFailed = QStringLiteral(
    "Fehler beim öffnen der Datenbank.\n\nDatenbank wird nicht unterstützt \n     oder ist fehlerhaft.");

} // namespace

// The password source defaults to the installation's setting and the open-files source to an empty
// list; tests or the main window can swap either through the setters. All three connections are
// queued, so their messages arrive only after the current call stack has unwound.
RegisterController::RegisterController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter),
      m_password([] { return SettingsStore::databasePassword(); }), m_openFiles([] { return QStringList(); })
{
    // A register on a server whose connection broke: said once, with the server's reason; the
    // program stays as it is and the next action connects again. Queued, so the message never
    // comes up in the middle of the statement that noticed the loss.
    connect(&ConnectionWatch::instance(), &ConnectionWatch::connectionLost, this,
            [this](const QString &reason) {
                m_prompter.message(Prompter::Kind::Error, connectionLostMessage(reason));
            },
            Qt::QueuedConnection);
    // A failed check is said when it answers, unless the login already waited for it. Queued:
    // the answer may come while a statement of the opening still runs.
    // A list that stopped reading on an error is said, never shown as if it were complete.
    connect(&ReadFailures::instance(), &ReadFailures::failed, this,
            [this](const QString &reason) {
                m_prompter.message(Prompter::Kind::Error,
                                   QStringLiteral("Eine Liste kann nicht vollständig gelesen werden.\n\n") + reason);
            },
            Qt::QueuedConnection);
    // finished() only reports; the real handling is in settleIntegrity(), which the login may
    // already have run by waiting, in which case m_integrityHandled keeps the warning from showing
    // twice.
    connect(&m_integrity, &IntegrityCheck::finished, this, &RegisterController::integrityFinished, Qt::QueuedConnection);
}

QString RegisterController::damagedMessage(const QString &findings)
{
    // The engine's findings are cut to their first 400 characters so a long report cannot blow up
    // the message box.
    return QStringLiteral("Die Datenbank ist beschädigt.\n\n"
                          "Sie wird nur zum Lesen geöffnet; Änderungen werden nicht gespeichert.\n"
                          "Bitte verwenden Sie eine Sicherungskopie.\n\n%1")
        .arg(findings.left(400));
}

QString RegisterController::writeProtectedMessage(const QString &reason)
{
    return QStringLiteral("%1\n\nDie Datenbank wird nur zum Lesen geöffnet; Änderungen werden nicht gespeichert.").arg(reason);
}

void RegisterController::integrityFinished()
{
    // A check that passed, or one already settled by the login, needs nothing here.
    if (m_integrity.state() == IntegrityCheck::State::Failed && !m_integrityHandled)
        settleIntegrity();
}

bool RegisterController::settleIntegrity()
{
    // Without a connection there is nothing to settle, and the caller must not go on to write.
    if (!m_data.connected())
        return false;
    // wait() blocks until the background check is done. A check that passed, or one already
    // handled, lets the caller write.
    if (m_integrity.wait() != IntegrityCheck::State::Failed || m_integrityHandled)
        return true;
    // Set before the message so the queued finished() that follows sees the failure as handled.
    m_integrityHandled = true;
    m_prompter.message(Prompter::Kind::Warning, damagedMessage(m_integrity.problem()));
    // An already read-only register stays as it is; otherwise it reconnects read-only so no write
    // reaches the damaged file. If even that fails, the register closes and the caller is told not
    // to continue.
    if (!m_data.readOnly() && !m_data.reconnect(Connection::Mode::ReadOnly, password())) {
        close();
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Die Datenbank kann nicht schreibgeschützt geöffnet werden.\n\nSie wurde geschlossen."));
        return false;
    }
    emit changed();
    return true;
}

QString RegisterController::connectionLostMessage(const QString &reason)
{
    return QStringLiteral("Die Verbindung zur Datenbank auf dem Server ist unterbrochen.\n\n%1\n\n"
                          "Bei der nächsten Aktion wird neu verbunden.")
        .arg(reason);
}

QString RegisterController::password() const
{
    return m_password();
}

QString RegisterController::fileFilters()
{
    return QStringLiteral("Prüfmittel - Datenbank|*.czw|Text |*.txt;*.rtf;*.pdf;*.doc|Alles|*.*|Excel Tabelle|*.xls");
}

void RegisterController::setDirectPath(const QString &path)
{
    // No signal when nothing changed, so the page does not repaint for an unchanged path.
    if (m_directPath == path)
        return;
    m_directPath = path;
    emit changed();
}

void RegisterController::setStartPath(const QString &path)
{
    if (m_startPath == path)
        return;
    m_startPath = path;
    emit changed();
}

void RegisterController::chooseStartFile()
{
    // The dialog starts in the folder of the current start path.
    const auto path = m_prompter.openFile(QStringLiteral(" Messmittel - Datenbank auswählen"), fileFilters(),
                                          QFileInfo(m_startPath).absolutePath());
    if (!path)
        return;
    m_startPath = QDir::toNativeSeparators(*path);
    emit changed();
    // A file chosen while a register is open is not opened here; the login ends so no page keeps
    // working on the old file under the new name.
    if (m_data.connected()) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Kicken Sie auf  < Öffnen >  um die \n\nneue Datenbank zu öffnen."));
        hideLogin();
    }
}

void RegisterController::chooseDirectFile()
{
    const auto path = m_prompter.openFile(QStringLiteral(" Accees - Datenbank auswählen"), fileFilters(),
                                          m_directPath.isEmpty() ? QString() : QFileInfo(m_directPath).absolutePath());
    if (!path)
        return;
    m_directPath = QDir::toNativeSeparators(*path);
    emit changed();
}

void RegisterController::dropFiles(const QStringList &paths)
{
    // Only the first dropped entry counts, and it must be an existing file, not a folder.
    if (paths.isEmpty() || !QFileInfo(paths.first()).isFile())
        return;
    const QString file = paths.first();
    // The suffix check ignores case, so Lager.CZW is accepted; the file only goes into the direct
    // field and is not opened.
    if (QFileInfo(file).suffix().compare(QLatin1String("czw"), Qt::CaseInsensitive) != 0
        || !file.endsWith(QLatin1String(".czw"), Qt::CaseInsensitive)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Der Datei -  Suffix  ist hier ungültig."));
        return;
    }
    m_directPath = QDir::toNativeSeparators(file);
    emit changed();
}

void RegisterController::insert()
{
    // With an empty direct field there is nothing to put into the start field.
    if (m_directPath.isEmpty())
        return;
    m_startColour = Green;
    emit changed();
    const auto answer = m_prompter.message(Prompter::Kind::Information,
                                           QStringLiteral("Möchten Sie die start Datenbank wirklich ändern."),
                                           Prompter::Buttons::YesNo);
    // Any answer other than an explicit No, such as a closed box, takes the direct path as the
    // start path.
    if (answer != Prompter::Answer::No)
        m_startPath = m_directPath;
    emit changed();
}

void RegisterController::hoverInsert(bool over)
{
    // Red while the pointer is over "Einfügen", plain yellow once it leaves.
    m_startColour = over ? Red : Yellow;
    emit changed();
}

void RegisterController::hideLogin()
{
    m_loginVisible = false;
    m_session.setLoggedIn(false);
    emit changed();
}

void RegisterController::setCaption(const QString &caption)
{
    m_caption = caption;
    emit changed();
}

void RegisterController::setStatusText(const QString &text)
{
    m_statusText = text;
    emit changed();
}

void RegisterController::commonFirstSteps()
{
    // Status label and login file name cleared; "Zur Übersicht" follows the login (off).
    m_statusText.clear();
    m_loginFileName.clear();
    m_session.setLoggedIn(false);
    // The actor is cleared so entries of the next session are not written under the previous
    // login's name.
    ChangeLog::clearActor();
    // Every register data set closes; a check of the file that was open is forgotten.
    m_data.closeDataSets();
    // Resetting the check and the handled flag lets the next file's failed check warn again.
    m_integrity.reset();
    m_integrityHandled = false;
    m_session.setRegisterOpen(false);
}

void RegisterController::closeSteps()
{
    // Disconnects first; every lamp goes red and both fields go yellow, matching the state text.
    m_data.disconnect();
    m_session.setRegisterOpen(false);
    m_loginVisible = false;
    m_stateText = QStringLiteral("Datenbank geschlossen");
    m_caption.clear();
    m_directColour = Yellow;
    m_startColour = Yellow;
    m_directLamp = Lamp::Red;
    m_startLamp = Lamp::Red;
}

void RegisterController::close()
{
    commonFirstSteps();
    closeSteps();
    // changed() comes before closedRegister(), so listeners of the latter see the group already in
    // its closed state.
    emit changed();
    emit closedRegister();
}

void RegisterController::open(Group group)
{
    commonFirstSteps();
    // Whatever was connected goes.
    m_data.disconnect();
    m_directLamp = Lamp::Red;
    m_startLamp = Lamp::Red;
    m_stateText = QStringLiteral("Datenbank geschlossen");
    m_loginVisible = false;

    // The group's path, the open choice, colours.
    const bool direct = group == Group::Direct;
    // Not const: the file gate may hand back a different file to open.
    QString path = direct ? m_directPath : m_startPath;
    m_session.setOpenChoice(direct ? Session::OpenChoice::Direct : Session::OpenChoice::Start);
    (direct ? m_directLamp : m_startLamp) = Lamp::Green;
    (direct ? m_directColour : m_startColour) = Green;
    (direct ? m_startColour : m_directColour) = LightYellow;

    // A missing file.
    if (!ConnectionFactory::mayExist(path)) {
        // Only the status label reports a missing path; the open choice stays set and both lamps
        // turn red.
        m_statusText = QStringLiteral("Datei nicht gefunden");
        m_directLamp = Lamp::Red;
        m_startLamp = Lamp::Red;
        emit changed();
        return;
    }

    // A file of an older format is opened as its copy in the current one, which the group
    // then names; declined or failed, nothing opens.
    if (m_fileGate) {
        // Without a usable file, both lamps go off and the open choice is cleared, so nothing
        // counts as chosen.
        const std::optional<QString> usable = m_fileGate(path, password());
        if (!usable) {
            m_directLamp = Lamp::Off;
            m_startLamp = Lamp::Off;
            m_session.setOpenChoice(Session::OpenChoice::None);
            emit changed();
            return;
        }
        // The group's field takes the copy's path, so the next open goes straight to the converted
        // file and does not ask again.
        if (*usable != path) {
            path = *usable;
            (direct ? m_directPath : m_startPath) = path;
        }
    }

    // Connect with the installation's password.
    if (m_data.connectTo(path, password()) != RegisterData::Connect::Connected) {
        m_directLamp = Lamp::Off;
        m_startLamp = Lamp::Off;
        m_session.setOpenChoice(Session::OpenChoice::None);
        emit changed();
        // The first line as always, the reason on the next.
        m_prompter.message(Prompter::Kind::Information, kCannotOpen + m_data.connectError());
        return;
    }

    // Connected.
    m_stateText = QStringLiteral("ADO - Datenbank offen");
    m_caption = QStringLiteral("MESSMITTEL  ") + ConnectionFactory::displayLocation(path);
    m_engineText = QStringLiteral("Accessversion ") + ConnectionFactory::engineVersion(m_data.db());
    emit changed();

    // Compatibility.
    if (!RegisterStore::compatible(m_data.db())) {
        // An incompatible register is closed again at once, so no page works on it.
        m_prompter.message(Prompter::Kind::Information, kIncompatible);
        close();
        return;
    }

    // A file is read through in the background; nothing is written to it before that check
    // has passed.
    if (!ConnectionFactory::isServerAddress(path) && !m_data.readOnly())
        m_integrity.start(path);

    // Older files are brought up to the schema; nothing is left half-done.
    const RegisterUpgrade::Result upgrade = RegisterUpgrade::run(m_data.db(), [this] {
        // The upgrade gets a function rather than a result: calling it waits for the background
        // check and gives its findings, or an empty text when the check passed or never started
        // (server or read-only).
        return m_integrity.wait() == IntegrityCheck::State::Failed ? m_integrity.problem() : QString();
    });
    if (!upgrade.ok) {
        m_prompter.message(Prompter::Kind::Error,
                           QStringLiteral("Die Datenbank kann nicht angepasst werden und bleibt unverändert.\n\n%1")
                               .arg(upgrade.error));
        close();
        return;
    }

    // The data sets.
    if (!m_data.openDataSets()) {
        m_directLamp = Lamp::Off;
        m_startLamp = Lamp::Off;
        emit changed();
        m_prompter.message(Prompter::Kind::Warning, kDataSetsFailed);
        return;
    }

    // Open: the login box shows with the file name.
    m_stateText = QStringLiteral("Datenbank geöffnet");
    m_loginFileName = ConnectionFactory::shortName(path);
    m_loginVisible = true;
    m_session.setRegisterOpen(true);
    emit changed();
    // A register the program may not write opens for reading, and says so.
    if (!m_data.readOnlyReason().isEmpty())
        m_prompter.message(Prompter::Kind::Information, writeProtectedMessage(m_data.readOnlyReason()));
    emit opened();
}

void RegisterController::automaticOpening(bool argumentGiven, bool load)
{
    // A file named on the command line takes precedence, and with loading off nothing opens on its
    // own.
    if (argumentGiven || !load)
        return;
    if (ConnectionFactory::mayExist(m_startPath)) {
        open(Group::Start);
    } else {
        m_statusText = QStringLiteral("Datei nicht gefunden");
        emit changed();
    }
}

void RegisterController::newDatabase()
{
    const QString cancelled = QStringLiteral("Vorgang abgebrochen\n\nDateiname nicht eingegeben ");
    const auto folder = m_prompter.chooseFolder(QStringLiteral("Bitte wählen Sie den Ordner für die neue Datenbank"));
    std::optional<QString> name;
    if (folder)
        name = m_prompter.inputText(QStringLiteral("Bitte Datenbankname eingeben "), QStringLiteral("Messmittel - Datenbank"));
    // A cancelled folder, a cancelled name and an empty name all end the same way.
    if (!folder || !name || name->isEmpty()) {
        m_prompter.message(Prompter::Kind::Error, cancelled);
        return;
    }
    QString fileName = *name;
    // Only a lower-case ".czw" counts, so "Lager" becomes "Lager.czw" and "Lager.CZW" becomes
    // "Lager.CZW.czw".
    if (!fileName.endsWith(QLatin1String(".czw"))) // case matters: Lager.CZW becomes Lager.CZW.czw
        fileName += QStringLiteral(".czw");
    const QString target = QDir(*folder).filePath(fileName);
    if (QFileInfo::exists(target)) {
        const auto answer = m_prompter.message(
            Prompter::Kind::Warning,
            QStringLiteral("Der gewählte  Dateiname wird schon verwendet.\n\nFalls Sie nicht mit  Nein abbrechen , wird die\n"
                           "Datenbank überschrieben und die Daten gelöscht.\n\n--   Möchten Sie den Vorgang  ausführen  --"),
            Prompter::Buttons::YesNo);
        // Only an explicit No cancels; any other answer goes on and overwrites the file.
        if (answer == Prompter::Answer::No) {
            m_prompter.message(Prompter::Kind::Error, cancelled);
            return;
        }
    }
    // Never replace a file the program has open (the register or a test module).
    QStringList open = m_openFiles();
    // The open register counts as an open file too, so it can never be overwritten by its own
    // replacement.
    if (m_data.connected())
        open << m_data.path();
    if (NewRegister::isOpenFile(target, open)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Datenbank kann nicht erstellt werden"));
        return;
    }
    QString error;
    if (!NewRegister::write(target, password(), &error)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Datenbank kann nicht erstellt werden\n") + error);
        return;
    }
    m_directPath = QDir::toNativeSeparators(target);
    // The direct field stays red while the success message is up, pointing at where to open the
    // new file, then goes back to light yellow.
    m_directColour = Red;
    emit changed();
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Datenbank angelegt\n\nSie können die Datenbank oben rechts \nunter dem roten Feld öffnen."));
    m_directColour = LightYellow;
    emit changed();
}
