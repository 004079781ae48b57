/*
 * Supplies the document-specific steps of the stored-file panel. prepare reads a picked file's
 * bytes, and show turns stored bytes into a DocumentText view that view() returns. openExternally
 * takes the current document's stored bytes and name, writes them into a temporary folder and
 * passes that file's URL to the opener. The opener and the folder path can both be replaced, so
 * opening need not involve the desktop or the default folder.
 */
#include "masterdata/DocumentsController.h"

#include "masterdata/DocumentTempFolder.h"
#include "register/RegisterData.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>

DocumentsController::DocumentsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : StoredFilesController(StoredFileKind::documents(), data, session, prompter, parent),
      m_tempFolder(DocumentTempFolder::defaultPath())
{
    // By default the opener returns what openUrl reports; a false result leads to the "no program"
    // message at the end of openExternally.
    m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

std::optional<QByteArray> DocumentsController::prepare(const QString &path)
{
    QFile file(path);
    // An unreadable file is reported with the reason from QFile, and no bytes are returned.
    if (!file.open(QIODevice::ReadOnly)) {
        prompter().message(Prompter::Kind::Error, unreadable(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

void DocumentsController::show(const QByteArray &bytes, const QString &fileName)
{
    m_view = DocumentText::forView(bytes, fileName);
}

void DocumentsController::clearView()
{
    m_view = {};
}

void DocumentsController::openExternally()
{
    const int id = currentId();
    // A negative id means no row is current; in that case, or while the data sets are closed,
    // nothing happens and no message is shown.
    if (id < 0 || !data().dataSetsOpen())
        return;
    const StoredFileStore store = this->store();
    const auto bytes = store.bytes(id);
    if (!bytes) {
        prompter().message(Prompter::Kind::Error, QStringLiteral("Das Dokument kann nicht gelesen werden."));
        return;
    }
    const QString stored = store.fileName(id);
    const auto name = DocumentTempFolder::safeFileName(stored);
    // safeFileName yields no value for stored names it refuses, and the message asks for a name
    // with an extension.
    if (!name) {
        prompter().message(Prompter::Kind::Error,
                           QStringLiteral("Das Dokument hat keinen gültigen Dateinamen („%1“).\n\n"
                                          "Tragen Sie unter „Ändern“ einen Dateinamen mit Endung ein.")
                               .arg(stored));
        return;
    }
    DocumentTempFolder folder(m_tempFolder);
    QString error;
    if (!folder.ensure(&error)) {
        prompter().message(Prompter::Kind::Error, error);
        return;
    }
    // The folder must exist before it is cleared and the document written; each step that fails
    // shows its error text and stops.
    folder.clear();
    const auto path = folder.write(*name, *bytes, &error);
    if (!path) {
        prompter().message(Prompter::Kind::Error, error);
        return;
    }
    // The path in the message uses the platform's separators.
    if (!m_opener(QUrl::fromLocalFile(*path)))
        prompter().message(Prompter::Kind::Error,
                           QStringLiteral("Für die Datei „%1“ ist kein Programm zum Öffnen eingerichtet.")
                               .arg(QDir::toNativeSeparators(*path)));
}
