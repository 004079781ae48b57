#pragma once

#include "common/Prompter.h"
#include "masterdata/MasterTableStore.h"

#include <QObject>
#include "db/KeyedList.h"
#include <QSqlQueryModel>
#include <QStringList>

class RegisterData;
class Session;

// What the master-data tabs of page "Datenspeicher" share: a read-only list over the tab's
// statement, and an entry panel with three modes (" NEU ANLEGEN", "ÄNDERN", "LÖSCHEN") in which
// exactly one of "Anlegen", "Ändern", "Löschen" is enabled. Row 0 of every table is the "none"
// placeholder and cannot be opened for deletion; empty texts are stored as "."; identifiers
// come from the table's counter in the same transaction as the row. Nothing opens, and nothing
// is written, while the register connection is read-only.
//
// A tab derives from this and states its differences through the protected hooks.
class MasterDataController : public QObject {
    Q_OBJECT
public:
    enum class Mode { Closed, Create, Change, Delete };

    // One entry field of the panel; `column` is the table column it edits.
    struct Field {
        Field(QString column, QString label, int entryLimit, bool placeholder = true, bool shownOnDelete = true,
              QStringList choices = {})
            : column(std::move(column)), label(std::move(label)), entryLimit(entryLimit), placeholder(placeholder),
              shownOnDelete(shownOnDelete), choices(std::move(choices))
        {
        }
        QString column;
        QString label;
        int entryLimit = 0;       // characters that can be typed
        bool placeholder = true;  // stored as "." when empty
        bool shownOnDelete = true;
        QStringList choices;      // suggestions of an editable list
    };

    struct Panel {
        Mode mode = Mode::Closed;
        QString caption;
        QStringList texts;
        int rowId = -1; // the row being changed or deleted

        bool visible() const { return mode != Mode::Closed; }
        bool createEnabled() const { return mode == Mode::Create; }
        bool changeEnabled() const { return mode == Mode::Change; }
        bool deleteEnabled() const { return mode == Mode::Delete; }
        bool fieldsEnabled() const { return mode == Mode::Create || mode == Mode::Change; }
    };

    ~MasterDataController() override;

    const MasterTable &table() const { return m_table; }
    const QList<Field> &fields() const { return m_fields; }
    int fieldIndex(const QString &column) const;

    // The list: its model, its statement and its current row.
    QSqlQueryModel *model() { return m_list.model(); }
    const QSqlQueryModel *model() const { return m_list.model(); }
    QString statement() const { return m_statement; }
    int currentRow() const { return m_list.currentRow(); }
    int currentId() const;
    int rowOf(int id) const;
    void setCurrentRow(int row);
    // Reads the list again with its statement and returns to the row that was current.
    void reload();

    const Panel &panel() const { return m_panel; }
    bool gridEnabled() const;
    // What the user types into a field of the panel.
    void setText(int field, const QString &text);
    QString text(int field) const { return m_panel.texts.value(field); }

    // The opening buttons of the tab's group.
    void openCreate();
    void openChange();
    void openDelete();
    // The panel's buttons.
    void create();
    void change();
    void remove();
    void cancel();

    // The shared texts of every master-data tab.
    static QString moreQuestion();
    static QString deleteWarning();
    static QString placeholder() { return QStringLiteral("."); }

signals:
    // The panel changed (mode, texts, buttons).
    void changed();
    // The list was read again; the grid goes to currentRow().
    void listReloaded();
    // A row of `table` was stored (created or changed; deletions do not count).
    void rowStored(const QString &table);
    // The panel closed: the instrument pages read what they show of this table again.
    void instrumentViewStale();

protected:
    MasterDataController(RegisterData &data, Session &session, Prompter &prompter, MasterTable table, QList<Field> fields,
                         QString defaultStatement, QObject *parent = nullptr);

    // Reading the list with another statement (sorting); the current row stays.
    void setStatement(const QString &statement);
    QString defaultStatement() const { return m_defaultStatement; }
    MasterTableStore store() const;
    bool mayChange() const;
    Prompter &prompter() const { return m_prompter; }
    RegisterData &data() const { return m_data; }

    // Hooks, in the order they run. The texts given have their placeholders already.
    // Before "Anlegen" takes an identifier: false stops, the panel stays open.
    virtual bool checkCreate(const QStringList &texts);
    // Before "Ändern" and "Löschen" do anything: false stops, the panel stays open.
    virtual bool mayAlter(const QStringList &texts, int rowId);
    // A last question before "Anlegen" and "Ändern" store; it may adjust the texts. False stops:
    // nothing is stored and the panel stays open with the texts as typed.
    virtual bool confirmTexts(QStringList &texts);
    // A change could not be stored; `error` is the engine's text. By default the fixed text
    // "Fehler beim ändern" is shown and the panel closes.
    virtual void changeFailed(const QString &error);
    // Opening buttons other than "Löschen" may refuse row 0 too.
    virtual bool rowOpensForChange(int id) const;
    // The grid stays usable while a new row is typed unless this says otherwise.
    virtual bool gridEnabledWhileCreating() const { return true; }
    // The list went back to its first statement (a register was opened).
    virtual void listReset() {}
    // The panel opened in a mode, or closed.
    virtual void panelOpened(Mode) {}
    virtual void panelClosed() {}

    // Helpers for the change-failure variants.
    void showFixedFailure(const QString &text);  // error box, then as "Abbrechen"
    void showEngineFailure(const QString &error); // error box with the engine's text, panel stays

private:
    void open(Mode mode, const QString &caption, int rowId, const QStringList &texts);
    QStringList withPlaceholders(QStringList texts) const;
    void releaseList();
    void closeSilently();

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    MasterTable m_table;
    QList<Field> m_fields;
    QString m_defaultStatement;
    QString m_statement;
    KeyedList m_list;
    Panel m_panel;
};
