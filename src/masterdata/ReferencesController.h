#pragma once

#include "common/Prompter.h"
#include "common/Session.h"

#include <QObject>
#include "db/KeyedList.h"
#include <QSqlQueryModel>
#include <QStringList>

class RegisterData;

// The reference panel on page "Druck - Prüfvorlage": the reference standards (table
// Referenzen) printed on inspection templates. The text in "Referenz" is what a template shows,
// whether or not it was stored. Read-only users change nothing here.
class ReferencesController final : public QObject {
    Q_OBJECT
public:
    ReferencesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~ReferencesController() override;

    static constexpr int ReferenceLimit = 99;
    static constexpr int OriginLimit = 30;
    static constexpr int KeeperLimit = 30;
    static QStringList suggestions();

    // "ReferenzED" shows or hides the panel; "X" hides it.
    bool panelVisible() const { return m_visible; }
    void togglePanel();
    void showPanel();
    void hidePanel();

    QString reference() const { return m_reference; }
    QString origin() const { return m_origin; }
    QString keeper() const { return m_keeper; } // "Verwalter", column Name
    void setReference(const QString &text);
    void setOrigin(const QString &text);
    void setKeeper(const QString &text);

    // The list "Referenzauswahl".
    QSqlQueryModel *model() { return m_list.model(); }
    int currentRow() const { return m_list.currentRow(); }
    int currentId() const;
    void setCurrentRow(int row);
    void reload();
    // A double click copies Referenz, Herkunft and Name of the row into the fields.
    void take(int row);

    void create(); // "<< Anlegen"
    void change(); // "Ändern"
    void remove(); // "Löschen"

    static QString deleteQuestion();

signals:
    void changed();
    void listReloaded();

private:
    bool mayChange() const;
    QStringList texts() const;

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    bool m_visible = false;
    QString m_reference, m_origin, m_keeper;
    KeyedList m_list{QStringLiteral("ID_Referenz")};
};
