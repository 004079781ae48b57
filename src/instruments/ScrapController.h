/*
 * Declares the controller for the scrap panel of the overview page. It holds the panel state that
 * the view reads and edits: whether the panel is open, the instrument's identifier and id, and the
 * date, reason and action. openPanel, scrap, closePanel and deleteRecord act on the register data,
 * the overview and the session, and can ask the user through the prompter. Reason and action are
 * cut to fixed widths as they are set.
 */
#pragma once

#include "common/Prompter.h"
#include "common/Session.h"

#include <QDate>
#include <QObject>
#include <QStringList>

class OverviewController;
class Settings;
class RegisterData;

// Scrapping an instrument (the panel "Verschrotten   " of page "Übersicht") and deleting
// instrument records.
class ScrapController final : public QObject {
    Q_OBJECT
public:
    // These are the choices offered for the two fields; setReason and setAction accept any text,
    // not only entries of these lists.
    static QStringList reasons() { return {"Verschollen", "Messabweichung", "Verschlissen", "Ausgemustert", "Verbogen", "Unleserlich", "Ausgeschlagen"}; }
    static QStringList actions() { return {"Werkzeug gelöscht", "Werkzeug ersetzt", "Kennung geändert"}; }
    static constexpr int ReasonWidth = 49;
    static constexpr int ActionWidth = 29;

    ScrapController(RegisterData &data, OverviewController &overview, Session &session, Prompter &prompter,
                    QObject *parent = nullptr);

    // The panel.
    bool panelOpen() const { return m_open; }
    QString identifier() const { return m_identifier; }
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString reason() const { return m_reason; }
    // Longer text is cut, not rejected: a 60-character reason keeps its first 49 characters.
    // setAction cuts the same way at 29.
    void setReason(const QString &text) { m_reason = text.left(ReasonWidth); }
    QString action() const { return m_action; }
    void setAction(const QString &text) { m_action = text.left(ActionWidth); }

    void openPanel();     // "Werkzeug verschrotten         "
    bool scrap();         // "Verschrotten"
    void closePanel();    // "Abbrechen"
    void deleteRecord();  // "Datensatz löschen"
    // The settings that say whether deleting asks for a reason (none: it does not ask).
    void setSettings(const Settings *settings) { m_settings = settings; }

signals:
    void changed();

private:
    RegisterData &m_data;
    OverviewController &m_overview;
    Session &m_session;
    Prompter &m_prompter;
    // This stays null until setSettings is called; a null pointer means deleting asks for no
    // reason.
    const Settings *m_settings = nullptr;
    bool m_open = false;
    int m_id = -1;
    QString m_identifier;
    QDate m_date = QDate::currentDate();
    QString m_reason = QStringLiteral("Verschlissen");
    QString m_action = QStringLiteral("Werkzeug  ersetzt.");
};
