#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "masterdata/DocumentText.h"

#include <QObject>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <QUrl>
#include <functional>

class RegisterData;

// The documents panel ("Dokumente/Daten") on page "Info": the files of table Dokumente with
// their list, the view of the current one, adding ("Anlegen" with "TEXT ANLEGEN"), changing
// ("Ändern" with "TEXT ÄNDERN" and "Textauswahlen"), deleting, and opening a document with the
// desktop's program for its type ("Dokument extern öffnen"). Nothing changes while the register
// connection is read-only; opening works for everyone.
class DocumentsController final : public QObject {
    Q_OBJECT
public:
    enum class SubPanel { None, Create, Change }; // "TEXT ANLEGEN", "TEXT ÄNDERN"
    static constexpr int FileNameLimit = 50;
    static constexpr int DescriptionLimit = 50;

    DocumentsController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~DocumentsController() override;

    // The file dialog's filters, "Text " first so that it is the one selected.
    static QString fileFilter();
    static QString deleteQuestion();

    // The list: ID_Dokumente, Dokumentname, Dokumentdatei in the order stored.
    QSqlQueryModel *model() { return &m_model; }
    int currentRow() const { return m_currentRow; }
    int currentId() const;
    // Moving in the list loads the view.
    void setCurrentRow(int row);
    void reload();

    // "Dokumente/Daten" shows the panel with the current document; "X" hides it.
    bool panelVisible() const { return m_visible; }
    void showPanel();
    void closePanel();

    const DocumentText::View &view() const { return m_view; }

    bool canChange() const;
    SubPanel subPanel() const { return m_subPanel; }
    QString fileName() const { return m_fileName; }       // "Textdateiname"
    QString description() const { return m_description; } // "Beschreibung"
    void setFileName(const QString &text);
    void setDescription(const QString &text);

    void startCreate();  // "Anlegen"
    void startChange();  // "Ändern"
    void chooseFile();   // "Textauswahlen"
    void confirm();      // "O K" of the open sub-panel
    void cancel();       // "Abbrechen"
    void remove();       // "Löschen"
    // "Dokument extern öffnen": writes the current document into the temporary folder under its
    // stored name and asks the desktop to open it.
    void openExternally();

    // How a written document is opened; by default the desktop's program for its type.
    using Opener = std::function<bool(const QUrl &)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setTempFolder(const QString &path) { m_tempFolder = path; }
    QString tempFolder() const { return m_tempFolder; }

signals:
    void changed();
    void listReloaded();

private:
    void loadView();
    void showFile(const QString &path);
    void releaseList();
    void moveTo(int id);

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    CheckedQueryModel m_model;
    int m_currentRow = -1;
    bool m_visible = false;
    DocumentText::View m_view;
    SubPanel m_subPanel = SubPanel::None;
    QString m_path; // the file chosen for the open sub-panel
    QString m_fileName;
    QString m_description;
    Opener m_opener;
    QString m_tempFolder;
};
