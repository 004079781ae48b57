#pragma once

#include "common/Lamp.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "register/MasterLists.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QObject>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <optional>
#include <array>

class OverviewController;
class RangeList;
class RegisterData;

// Page "Neu anlegen / ändern": the draft of one instrument record, built in six steps, and
// storing it as a new record or over the record loaded for change.
class InstrumentEditController final : public QObject {
    Q_OBJECT
public:
    enum class Mode { New, Change };
    // The five steps with a lamp, and the repair address (no lamp).
    enum class Step { Kind = 0, Holder = 1, Place = 2, State = 3, Range = 4, Address = 5 };
    enum class List { None, Kinds, Persons, Places, States, Ranges, Addresses, Instruments };

    // The draft as the page's fields show it; identifiers hold "x" until their step was done.
    struct Draft {
        QString kindId = QStringLiteral("x"), kindName = QStringLiteral("x"), kindCode = QStringLiteral("TYP");
        QString number = QStringLiteral("0");
        bool zeroFill = true; // "0000"
        QString remark;
        QString holderId = QStringLiteral("x"), holderFirst, holderSecond, staffNumber;
        QString placeId = QStringLiteral("x"), place, compartment;
        QString stateId = QStringLiteral("x"), state;
        QString interval = QStringLiteral("12");
        QDate lastInspection = QDate::currentDate();  // "Überprüft am"
        QDate firstInspection = QDate::currentDate(); // "Erste Prüfung am"
        QString addressId = QStringLiteral("0");
        QString rangeId = QStringLiteral("x"), range, tolerance;
        std::array<QString, 10> values;
    };

    static QStringList intervalChoices() { return {"24", "18", "12", "8", "6", "3", "2", "1"}; }
    static QDate placeholderDate() { return QDate(1999, 9, 9); }

    InstrumentEditController(RegisterData &data, OverviewController &overview, RangeList &ranges, Session &session,
                             Prompter &prompter, QObject *parent = nullptr);

    Draft &draft() { return m_draft; }
    const Draft &draft() const { return m_draft; }
    Mode mode() const { return m_mode; }
    Lamp lamp(Step step) const { return m_lamps[static_cast<size_t>(step)]; }
    QString statusLine() const { return m_statusLine; }
    bool numberFieldRed() const { return m_numberRed; }
    // The selection grid and the help text share one place.
    List list() const { return m_list; }
    bool helpVisible() const { return m_list == List::None; }
    QAbstractItemModel *listModel();
    // The internal identifier column of the list shown: kept for choosing a row, never shown.
    QString keyColumn() const;
    // The group filter field and "Messweitenfilter".
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text) { m_filterText = text; }
    bool filterEnabled() const { return m_filterEnabled; }
    // The range panel of "Messgrößen" closed: "Messweitenfilter" and its list are off until step 5.
    void disableFilter();
    void setAutoFilter(bool on) { m_autoFilter = on; }
    void rangeFilter(); // "Messweitenfilter"

    // Step buttons (and their lamps), "? Rep.Adresse   ", "DATENSATZ -AUSWÄHLEN   ".
    void startStep(Step step);
    void chooseAddress();
    void chooseInstrument();
    // A click on a row of the selection grid.
    void chooseRow(int row);

    // The number field: typing colours it white.
    void numberTyped(const QString &text);
    // " ?": checks and formats the identifier; true when it is free.
    bool checkIdentifier();
    // "X"
    void cancelChange();
    // "6. NEU ANLEGEN" / "6. DATENSATZ  ÄNDERN"
    void store();
    // "Datensatz ändern" on page "Übersicht": load the overview's current record.
    void changeCurrentRecord();
    // The "Hilfe" panel beside the steps: the help text takes the grid's place again.
    void showHelpText();

signals:
    void changed();
    // A step button was pressed: the matching master-data tab cancels an unfinished edit first.
    void stepStarted(Step step);
    // A record was stored (new or changed).
    void stored(int id);

private:
    void show(List list, MasterLists::Table table, const QString &status);
    void loadRecord(int id, bool fromOverview);
    void preselectRanges();
    void resetAfterStore();
    QVariant rowValue(int row, const QString &column);
    bool mayChange() const;
    // False, with the number field red and a message, when kind code, blank and number do not
    // fit the identifier column: the identifier is never cut when stored.
    bool identifierFits();

    RegisterData &m_data;
    OverviewController &m_overview;
    RangeList &m_ranges;
    Session &m_session;
    Prompter &m_prompter;
    Draft m_draft;
    Mode m_mode = Mode::New;
    std::array<Lamp, 5> m_lamps{Lamp::Red, Lamp::Red, Lamp::Red, Lamp::Red, Lamp::Red};
    QString m_statusLine;
    bool m_numberRed = false;
    List m_list = List::None;
    CheckedQueryModel m_listModel;
    QString m_filterText = QStringLiteral("mm");
    bool m_filterEnabled = false;
    bool m_autoFilter = false;
    int m_editId = -1;
    // The record as it was loaded for change, to notice another program's change before storing.
    std::optional<QSqlRecord> m_loadedRecord;
    bool m_loadedFromOverview = false;
};
