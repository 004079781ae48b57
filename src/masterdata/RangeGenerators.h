#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QString>
#include <optional>

// The generators of the panel "Messgröße anlegen  (Normale)": from one typed value they fill the
// ten test values, the range, the group and the tolerance by fixed rules for micrometers,
// calipers, pressure gauges and torque wrenches. They only fill fields; nothing is stored.
//
// A generator works on the panel through Host, field by field, in the order the rules give. A
// value that is not a number stops it with a message; what was written before stays.
class RangeGenerators final {
public:
    // The panel's fields. The test values are fields 1 to 10, as the messages number them.
    enum Field { Range = 0, Value1 = 1, Value3 = 3, Value10 = 10, Tolerance = 11, Group = 12 };
    static constexpr int FieldCount = 13;

    enum class Item {
        AddFirst,      // "Addiere Prüfw. 1"
        Micrometer6,   // "6 -  Mikrometer"
        Micrometer10,  // "10 - Mikrometer"
        PressureGauge, // "3 - Druckmesser"
        TorqueWrench,  // "3 - Drehmomentschlüssel"
        Caliper200,    // "3 - Messschieber 200 mm"
        Caliper250,    // "3 - Messschieber 250 mm"
        Caliper300,    // "3 - Messschieber 300 mm"
        TorqueClass05, // "Klasse 0,5" of the torque panel
        TorqueClass13, // "Klasse 1 - 3" of the torque panel
    };
    enum class Outcome { Done, Stopped, NotANumber };

    // What a generator needs from the panel it fills.
    class Host {
    public:
        virtual ~Host() = default;
        virtual QString fieldText(int field) const = 0;
        virtual void writeField(int field, const QString &text) = 0;
        // Shows test-value field 1 or 3 on a red background; 0 shows every field white again.
        virtual void highlight(int field) = 0;
        // The red field must be seen: the panel is shown, takes no input and waits `ms`
        // milliseconds. False when the panel was closed meanwhile: the generator then stops.
        virtual bool pause(int ms) = 0;
    };

    RangeGenerators(Host &host, Prompter &prompter) : m_host(host), m_prompter(prompter) {}

    // Runs an item. `torqueText` is the text of the torque panel's list (the two "Klasse" items).
    Outcome run(Item item, const QString &torqueText = {});

    // The generator menu: two submenus, their items in order.
    struct MenuItem {
        QString caption;
        std::optional<Item> item; // none: the item opens the torque panel
    };
    struct Submenu {
        QString caption;
        QList<MenuItem> items;
    };
    static const QList<Submenu> &menu();

    // The pauses in milliseconds.
    static constexpr int MicrometerPause = 2000;
    static constexpr int Field3Pause = 1000;

    // The micrometer tolerance for a range that ends at `end` mm.
    static QString micrometerTolerance(double end);

    // Messages.
    static QString addFirstHint();
    static QString micrometerQuestion();
    static QString pressureQuestion();
    static QString torqueQuestion();
    // The message of a field (or of the torque list, field 0) that holds no number.
    static QString notANumber(int field, const QString &text);

private:
    Outcome addFirst();
    Outcome micrometer(bool tenPoints);
    Outcome caliper(int length);
    Outcome pressureGauge();
    Outcome torqueWrench();
    Outcome torqueClass(bool fivePoints, const QString &listText);

    // The number in a field; a message and nothing when there is none.
    std::optional<double> number(int field);
    std::optional<double> number(int field, const QString &text);
    QString text(int field) const { return m_host.fieldText(field); }
    void write(int field, const QString &text) { m_host.writeField(field, text); }
    void clear(int from, int to);

    Host &m_host;
    Prompter &m_prompter;
};
