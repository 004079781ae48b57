#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "instruments/InfoListModel.h"

#include <QObject>

class RegisterData;

// Page "Info": the Info list, the marking of the status list, "Find >", the scrap list and
// deleting its entries, and the count by kind. The lists' statements are InfoStore's.
class InfoController final : public QObject {
    Q_OBJECT
public:
    enum class Shown { Status, Users, Scrap, CountByKind };

    InfoController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    InfoListModel *model() { return &m_model; }
    // Whether the list is on screen. A list off screen is not read when a register opens (on a
    // server that saves reading every instrument at each opening); it is read when it comes on
    // screen or is searched. On screen unless told otherwise.
    void setOnScreen(bool on);
    bool waitingToBeRead() const { return m_stale; }
    Shown shown() const { return m_shown; }
    // "Löschen" of the grid's context menu shows only with the scrap list.
    bool deleteVisible() const { return m_deleteVisible; }

    void showStatus();         // "Status"
    void showUsers();          // "Anwender"
    bool showScrap();          // "Werkzeuge verschrottet"; false when the list cannot be read
    bool showCountByKind();    // "Anzahl nach Typ"; false (with an error box) on failure

    bool marking() const { return m_marking; }
    void setMarking(bool on);  // the box beside "Status" and "TEST"
    QDate markingDate() const { return m_markingDate; }
    void setMarkingDate(const QDate &date);

    // "Find >": the row whose Kennung equals the text, ignoring case; -1 (with a message) when none.
    int find(const QString &text);
    // "Löschen": deletes the scrap entry of a row of the scrap list, with its entry in the change
    // log; a failure is shown as "Fehler beim löschen ".
    void deleteScrapEntry(int row);

signals:
    void changed();

private:
    bool open(Shown shown);
    void reopen();

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    InfoListModel m_model;
    Shown m_shown = Shown::Status;
    bool m_marking = false;
    bool m_deleteVisible = false;
    bool m_onScreen = true;
    bool m_stale = false;
    QDate m_markingDate = QDate::currentDate();
};
