#pragma once

#include "common/Prompter.h"
#include "masterdata/MasterDataController.h"
#include "masterdata/MasterTableStore.h"
#include "masterdata/RangeGenerators.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>

class RangeList;
class RegisterData;
class Session;

// Tab "Messgrößen": the measuring ranges and their test values (table Prüfwerte). The grid shows
// the shared range list, so a group filter chosen here applies to the range look-ups too. The
// entry panel "Messgröße anlegen  (Normale)" follows the master-data pattern (three modes, one
// action button, row 0 kept) and adds the generators that fill it from one typed value.
class RangesController final : public QObject, private RangeGenerators::Host {
    Q_OBJECT
public:
    using Mode = MasterDataController::Mode;
    using Panel = MasterDataController::Panel;
    using Field = MasterDataController::Field;
    enum FieldIndex {
        Range = RangeGenerators::Range,
        Value1 = RangeGenerators::Value1,
        Value3 = RangeGenerators::Value3,
        Value10 = RangeGenerators::Value10,
        Tolerance = RangeGenerators::Tolerance,
        Group = RangeGenerators::Group,
    };
    // Waits while a generator shows its red field; set by the view (tests set none or a recorder).
    using Waiter = std::function<void(int ms)>;

    RangesController(RegisterData &data, RangeList &ranges, const Session &session, Prompter &prompter, QObject *parent = nullptr);
    ~RangesController() override;

    // The panel's fields in index order: range, test values 1 to 10, tolerance, group.
    static const QList<Field> &fields();
    static MasterTable table();

    // The list: the shared range list and its current row.
    RangeList &list() const { return m_ranges; }
    int currentRow() const { return m_currentRow; }
    int currentId() const;
    int rowOf(int id) const;
    void setCurrentRow(int row);
    // Entering the tab: the list shows all rows again; the current row stays when it can.
    void entered();
    // "Filter mit linke Maustaste": all rows, as the menu entry "Alles".
    void showAll();

    const Panel &panel() const { return m_panel; }
    bool gridEnabled() const;
    // True while a generator waits with its red field: nothing else runs meanwhile.
    bool busy() const { return m_busy; }
    // The state of the panel's controls.
    bool fieldsEnabled() const { return m_panel.fieldsEnabled() && !m_busy; }
    bool generatorsEnabled() const { return fieldsEnabled(); }
    QString text(int field) const { return m_panel.texts.value(field); }
    // What the user typed or chose in a field; cut to the field's limit.
    void setText(int field, const QString &text);
    // Background of a field: red while a generator points at it, yellow for test values 7 to 10
    // (not used by the test module), white otherwise.
    QColor fieldColour(int field) const;
    int highlightedField() const { return m_highlighted; }
    QString status() const { return m_status; }

    // The torque panel of "3/5 - Drehmomentschlüssel".
    bool torquePanelVisible() const { return m_torquePanel; }
    QString torqueText() const { return m_torqueText; }
    void setTorqueText(const QString &text) { m_torqueText = text; }

    void setWaiter(Waiter waiter) { m_waiter = std::move(waiter); }

    // Buttons of the group "Messwerte".
    void openCreate(); // "Prüfwerte anlegen"
    void openChange(); // "Edit"
    void openDelete(); // "Prüfwerte löschen"
    // Buttons of the panel.
    void create();
    void change();
    void remove();
    void cancel();
    void addFirstValue(); // "Addiere Prüfw. 1"
    // The generator menu by caption; the torque panel's buttons.
    void generate(const QString &caption);
    void generate(RangeGenerators::Item item);
    void openTorquePanel();
    void closeTorquePanel(); // "X"
    void torqueClass05();    // "Klasse 0,5"
    void torqueClass13();    // "Klasse 1 - 3"

    // The key filter of the ten test-value fields: digits, comma, backspace.
    static bool acceptsValueKey(QChar c);

    // The suggestions of the three editable lists (headings included) and of the torque list.
    static QStringList rangeChoices();
    static QStringList toleranceChoices();
    static QStringList groupChoices();
    static QStringList torqueChoices();

    static QString idleStatus() { return QStringLiteral("..............."); }
    static QString doneStatus() { return QStringLiteral("---------------"); }
    static QString changeWarning();

signals:
    // The panel changed (mode, texts, colours, buttons, status).
    void changed();
    // The grid goes to currentRow().
    void listReloaded();
    // A row of Prüfwerte was stored (created or changed).
    void rowStored(const QString &table);
    // The panel closed: the instrument pages read the test values they show again.
    void instrumentViewStale();

private:
    // RangeGenerators::Host
    QString fieldText(int field) const override { return text(field); }
    void writeField(int field, const QString &text) override;
    void highlight(int field) override;
    bool pause(int ms) override;

    bool mayChange() const;
    bool mayGenerate() const;
    MasterTableStore store() const;
    void open(Mode mode, const QString &caption, int rowId, const QStringList &texts);
    void closePanel();
    // Reads the list again with its filter and returns to the row with this identifier.
    void reloadList(int id);
    void listChangedElsewhere();
    void setStatus(const QString &status);

    RegisterData &m_data;
    RangeList &m_ranges;
    const Session &m_session;
    Prompter &m_prompter;
    Waiter m_waiter;
    Panel m_panel;
    int m_currentRow = -1;
    int m_highlighted = 0;
    QString m_status;
    bool m_busy = false;
    bool m_reloading = false;
    bool m_torquePanel = false;
    QString m_torqueText;
};
