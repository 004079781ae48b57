#pragma once

#include "masterdata/DocumentText.h"
#include "masterdata/StoredFilesController.h"

#include <QUrl>
#include <functional>

// The documents panel ("Dokumente/Daten") on page "Info": the stored-file panel over the files
// of table Dokumente (StoredFileKind::documents()), kept byte for byte, with adding ("Anlegen"
// with "TEXT ANLEGEN"), changing ("Ändern" with "TEXT ÄNDERN" and "Textauswahlen"), and opening a
// document with the desktop's program for its type ("Dokument extern öffnen"), which works for
// everyone.
class DocumentsController final : public StoredFilesController {
    Q_OBJECT
public:
    DocumentsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // The file dialog's filters, "Text " first so that it is the one selected.
    static QString fileFilter() { return StoredFileKind::documents().fileFilter; }
    static QString deleteQuestion() { return StoredFileKind::documents().deleteQuestion; }

    const DocumentText::View &view() const { return m_view; }

    // "Dokument extern öffnen": writes the current document into the temporary folder under its
    // stored name and asks the desktop to open it.
    void openExternally();

    // How a written document is opened; by default the desktop's program for its type.
    using Opener = std::function<bool(const QUrl &)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setTempFolder(const QString &path) { m_tempFolder = path; }
    QString tempFolder() const { return m_tempFolder; }

protected:
    // The file's bytes as they are.
    std::optional<QByteArray> prepare(const QString &path) override;
    void show(const QByteArray &bytes, const QString &fileName) override;
    void clearView() override;

private:
    DocumentText::View m_view;
    Opener m_opener;
    QString m_tempFolder;
};
