#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "db/KeyedList.h"
#include "masterdata/StoredFileKind.h"
#include "masterdata/StoredFileStore.h"

#include <QByteArray>
#include <QObject>
#include <QSqlQueryModel>
#include <optional>

class RegisterData;

// What a panel on page "Info" over the files of one kind does (see StoredFileKind): the list, the
// view of the current file, adding (the sub-panel for a new row), changing (the sub-panel for the
// current row), deleting. The kind's placeholder row is never shown, changed or deleted. Nothing
// changes unless the register may be changed now (RegisterData::mayChange); looking is for everyone.
//
// What a kind makes of a file, to store it and to show it, is its own (PicturesController,
// DocumentsController).
class StoredFilesController : public QObject {
    Q_OBJECT
public:
    enum class SubPanel { None, Create, Change };

    ~StoredFilesController() override;

    const StoredFileKind &kind() const { return m_kind; }

    // The list: identifier, description and file name, in the kind's order.
    QSqlQueryModel *model() { return m_list.model(); }
    int currentRow() const { return m_list.currentRow(); }
    int currentId() const { return m_list.currentId(); }
    QString currentName() const;
    // No row is current, or the current row is the placeholder.
    bool currentIsProtected() const;
    // Moving in the list: the view shows the row's file while the panel is open.
    void setCurrentRow(int row);
    void reload();
    bool listEnabled() const { return !(m_subPanel == SubPanel::Change && m_kind.changeReplacesFile); }

    // The panel's button shows the panel with the current file; "X" cancels a sub-panel and hides it.
    bool panelVisible() const { return m_visible; }
    void showPanel();
    void closePanel();

    bool canChange() const;
    SubPanel subPanel() const { return m_subPanel; }
    QString fileName() const { return m_fileName; }
    QString description() const { return m_description; }
    void setFileName(const QString &text);
    void setDescription(const QString &text);

    void startCreate(); // the create button: a file, then the sub-panel for the new row
    void startChange(); // the change button: the sub-panel for the current row
    void chooseFile();  // another file for the row being changed
    void confirm();     // "O K" of the open sub-panel
    void cancel();      // "Abbrechen"
    void remove();      // the delete button

    // The bytes prepared for storing, held until they are stored or the sub-panel closes.
    const QByteArray &buffer() const { return m_buffer; }

signals:
    void changed();
    void listReloaded();
    // A file was stored, replaced or deleted.
    void filesChanged();

protected:
    StoredFilesController(const StoredFileKind &kind, RegisterData &data, Session &session, Prompter &prompter,
                          QObject *parent = nullptr);

    RegisterData &data() const { return m_data; }
    Prompter &prompter() const { return m_prompter; }
    StoredFileStore store() const;
    // "The file cannot be read" for a chosen file.
    static QString unreadable(const QString &path, const QString &reason);

    // What the kind stores of the file at `path`; nothing (its failure said) when it cannot.
    virtual std::optional<QByteArray> prepare(const QString &path) = 0;
    // The view shows these bytes of a file of this name, or shows nothing.
    virtual void show(const QByteArray &bytes, const QString &fileName) = 0;
    virtual void clearView() = 0;

private:
    // The view shows the current row's file, if the row has one to show; `namedOnly`: only when
    // the row names its file.
    void showRow(bool namedOnly);
    // The same for the panel's opening and after a change, as the kind shows it.
    void showCurrent();
    void takeNamesOf(const QString &path);
    // Asks for a file; false when none was chosen. The chosen file is the one the sub-panel stores.
    bool choose();
    void say(const StoredFileKind::Failure &failure, const QString &reason);
    void storeNew();
    void storeChange();
    void moveTo(int id);

    const StoredFileKind &m_kind;
    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    KeyedList m_list;
    bool m_visible = false;
    SubPanel m_subPanel = SubPanel::None;
    QString m_path; // the chosen file
    QString m_fileName;
    QString m_description;
    QByteArray m_buffer;
};
