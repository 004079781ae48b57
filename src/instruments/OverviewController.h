#pragma once

#include "common/Lamp.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "instruments/InstrumentStore.h"
#include "instruments/OverviewModel.h"
#include "register/MasterLists.h"

#include <QDate>
#include <QObject>
#include <QVector>
#include <array>

class RangeList;
class RegisterData;

// Page "Übersicht": search and sort of the overview, the row colours, the current record with
// its three detail groups and their look-ups, the lock lamps, the date mode and the picture.
class OverviewController final : public QObject {
    Q_OBJECT
public:
    enum class Group { Identifier = 0, Device = 1, Calibration = 2 };

    using Item = MasterLists::Item;
    using Details = InstrumentDetails;

    OverviewController(RegisterData &data, RangeList &ranges, Session &session, Prompter &prompter,
                       QObject *parent = nullptr);

    // The overview query ("Verwaltung"): the instrument records of the last search. It opens
    // with the register's data sets and is empty while they are closed.
    OverviewModel *model() const { return m_model; }
    // The message for a change of a record that could not be stored, with the reason.
    static QString storeFailedMessage(const QString &reason);

    // Search: "Find", the search list, "Sortiert", "Name".
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }
    bool sorted() const { return m_sorted; }
    void setSorted(bool on);
    bool byName() const { return m_byName; }
    void setByName(bool on) { m_byName = on; }
    void search();
    // Enter in the search field. A barcode scanner types an instrument's identifier and Enter:
    // an identifier of the register (exactly as stored) selects that instrument at once, with
    // the search set to it. Other text searches as "Find" does, except text with which no
    // identifier begins (when searching by identifier): that says it is unknown, and nothing
    // changes.
    enum class Entered { Selected, Searched, Unknown };
    Entered enterSearch(const QString &text);
    QString countText() const { return m_countText; }
    // The search list: an empty entry, then every kind's code (or name with "Name").
    QStringList searchList() const;

    // "Checken": row colours against the reference date.
    bool colouring() const { return m_colouring; }
    void setColouring(bool on);
    QDate referenceDate() const { return m_reference; }
    void setReferenceDate(const QDate &date);

    // "Schreibschutz" of the grid's context menu.
    bool writeProtected() const;
    void setWriteProtected(bool on);

    // The current row of the grid.
    void setCurrentRow(int row);
    // Runs the search again after a change and keeps the current row where it was (or the last).
    void searchKeepingRow();
    int currentRow() const { return m_currentRow; }
    const Details &details() const { return m_details; }
    // Clicking the identifier field of the grid.
    void identifierClicked();

    // Lock lamps.
    bool groupUnlocked(Group group) const { return m_unlocked[static_cast<int>(group)]; }
    Lamp lamp(Group group) const;
    void toggleLock(Group group);

    // Look-up lists of the detail groups.
    QVector<Item> holdersByFirstName() const;            // Name 1, ordered by Name 2
    QVector<Item> holdersBySecondName(bool narrowed) const; // Name 2; narrowed to the current holder's Name 1
    QVector<Item> addresses() const;
    QVector<Item> kinds() const;
    QVector<Item> places() const;                         // Lagerort, ordered by Lagerort
    QVector<Item> compartments() const;                   // Lagerfach of the current place text
    QVector<Item> states() const;
    static QList<int> intervalChoices() { return {36, 30, 24, 18, 12, 6, 5, 4, 3, 2, 1}; }

    // Entering the holder and place look-ups: the master-data tabs reset their sort captions.
    void enterHolderLookup() { emit holderLookupEntered(); }
    void enterPlaceLookup() { emit placeLookupEntered(); }

    // Changes of the current record from the detail groups (stored at once).
    void setHolder(int id);
    void setAddress(int id);
    void setKind(int id);
    void setPlace(int id);
    void setState(int id);
    void setRange(int id);
    void setInterval(int months);
    void setRemark(const QString &text);
    void setIdentifier(const QString &text);

    // Date mode ("Datum bearbeiten" / " O K ").
    bool dateMode() const { return m_dateMode; }
    void toggleDateMode();
    QString dateModeCaption() const { return m_dateMode ? QStringLiteral(" O K ") : QStringLiteral("Datum bearbeiten"); }
    void storeLastInspection(const QDate &date);
    void storeFirstInspection(const QDate &date);

    // Picture panel ("Bild").
    bool pictureShown() const { return m_pictureShown; }
    void setPictureShown(bool on);
    // The JPEG bytes of the current record's picture; empty shows "Kein Bild".
    QByteArray picture() const { return m_picture; }
    // The picture choice of the panel: every picture by description. It is locked at first; its
    // box ("Schreibschutz") unlocks it, except on a read-only connection. Choosing stores the
    // picture in the current record.
    QVector<Item> pictures() const;
    bool pictureChoiceUnlocked() const { return m_pictureChoiceUnlocked; }
    void setPictureChoiceUnlocked(bool on);
    void setPicture(int id);
    // Pictures were stored, replaced or deleted: the current record shows its picture as it is now.
    void picturesChanged();

signals:
    void changed();
    void holderLookupEntered();
    void placeLookupEntered();

private:
    void reset();
    void loadDetails();
    bool store(const QString &column, const QVariant &value);
    MasterLists lists() const;
    bool mayChange() const;

    RegisterData &m_data;
    OverviewModel *m_model;
    RangeList &m_ranges;
    Session &m_session;
    Prompter &m_prompter;
    QString m_searchText;
    bool m_sorted = true;
    bool m_byName = false;
    QString m_countText;
    bool m_colouring = false;
    QDate m_reference = QDate::currentDate();
    int m_currentRow = -1;
    Details m_details;
    std::array<bool, 3> m_unlocked{false, false, false};
    bool m_dateMode = false;
    bool m_pictureShown = false;
    bool m_pictureChoiceUnlocked = false;
    QByteArray m_picture;
};
