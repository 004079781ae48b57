/*
 * Fills the test-value fields of a measuring-instrument form from one or two given values, for the
 * items listed in menu(). run dispatches an Item to its generator. Each generator reads fields
 * through text, parses them with number (which shows the error box itself), and writes results
 * back with write, clearing unused fields. Some generators first highlight a field, pause and ask
 * a question, and stop when the pause or the answer ends them. micrometer relies on addFirst to
 * turn its offsets into absolute values.
 */
#include "masterdata/RangeGenerators.h"

#include "common/NumberText.h"

#include <array>

const QList<RangeGenerators::Submenu> &RangeGenerators::menu()
{
    // Each entry pairs a caption with the Item that run expects; the last entry carries none.
    static const QList<Submenu> submenus{
        {QStringLiteral("Einfache Prüfung"),
         {{QStringLiteral("6 -  Mikrometer"), Item::Micrometer6},
          {QStringLiteral("3 - Druckmesser"), Item::PressureGauge},
          {QStringLiteral("3 - Drehmomentschlüssel"), Item::TorqueWrench}}},
        {QStringLiteral("Prüfung nach Norm"),
         {{QStringLiteral("10 - Mikrometer"), Item::Micrometer10},
          {QStringLiteral("3 - Messschieber 200 mm"), Item::Caliper200},
          {QStringLiteral("3 - Messschieber 250 mm"), Item::Caliper250},
          {QStringLiteral("3 - Messschieber 300 mm"), Item::Caliper300},
          {QStringLiteral("3/5 - Drehmomentschlüssel"), std::nullopt}}},
    };
    return submenus;
}

QString RangeGenerators::addFirstHint()
{
    return QStringLiteral("Bitte geben Sie Prüfwert Nr 1 ein.\n\nDer Prüfwert Nr. 1 ist der kleinste Messbereich.\n\n"
                          "---   Bei Messschiebern ---\n\nz.B.\n\n 0 mm\n\n--- Mikrometer ---\n\nz. B.\n\n0\n25\n100\n150");
}

QString RangeGenerators::micrometerQuestion()
{
    return QStringLiteral("Die Prüfwerte werden abhängig vom Messbereich errechnet.\n\nZur Berechnung wird der Prüfw. im "
                          "Feld Nr. 1 verwendet.\n\nFalls der Messbereich bei 0 mm beginnt, klicken Sie \n\n- OK -       es "
                          "wird der Wert  0  verwendet.\n\n- Ja -       ich möchte den Wert im Feld 1 eingeben\n              "
                          "und den Vorgang abbrechen. \n");
}

QString RangeGenerators::pressureQuestion()
{
    return QStringLiteral("Die Werte werden aus Feld 3 berechnet.\n\nFeld 3 muss daher die größte Druckstufe \nenthalten.\n\n"
                          "Sie können den Vorgang jederzei wiederholen.");
}

QString RangeGenerators::torqueQuestion()
{
    return QStringLiteral("Die Werte werden aus Feld 3 berechnet.\n\nFeld 3 muss daher die größte Messstufe \nenthalten.\n\n"
                          "Sie können den Vorgang jederzei wiederholen.");
}

QString RangeGenerators::notANumber(int field, const QString &text)
{
    // Field 0 stands for the torque step typed in the list, named "der Messstufe" in the text.
    const QString where = field > 0 ? QStringLiteral("Feld %1").arg(field) : QStringLiteral("der Messstufe");
    const QString what = text.trimmed().isEmpty() ? QStringLiteral("In %1 steht keine Zahl.").arg(where)
                                                  : QStringLiteral("\"%1\" in %2 ist keine gültige Zahl.").arg(text, where);
    return what + QStringLiteral("\n\nBitte nur Ziffern und ein Komma eingeben, z. B. 12,5.\nDer Vorgang wurde abgebrochen.");
}

QString RangeGenerators::micrometerTolerance(double end)
{
    // Bands of 50 mm: up to 50 mm 4 µm, one µm more per band, 13 µm beyond 450 mm.
    static const std::array<std::pair<double, int>, 9> bands{
        {{50, 4}, {100, 5}, {150, 6}, {200, 7}, {250, 8}, {300, 9}, {350, 10}, {400, 11}, {450, 12}}};
    // Bands are checked in rising order, so the first limit not below the end wins: an end of 75
    // mm gives 5 µm, exactly 50 mm gives 4 µm, and 475 mm falls through to 13 µm.
    for (const auto &[limit, micrometres] : bands)
        if (end <= limit)
            return QStringLiteral("%1 µm").arg(micrometres);
    return QStringLiteral("13 µm");
}

std::optional<double> RangeGenerators::number(int field)
{
    return number(field, text(field));
}

std::optional<double> RangeGenerators::number(int field, const QString &text)
{
    const auto value = NumberText::parse(text);
    // The error box is shown here, so callers only return NotANumber.
    if (!value)
        m_prompter.message(Prompter::Kind::Error, notANumber(field, text));
    return value;
}

void RangeGenerators::clear(int from, int to)
{
    for (int field = from; field <= to; ++field)
        write(field, QStringLiteral(""));
}

RangeGenerators::Outcome RangeGenerators::run(Item item, const QString &torqueText)
{
    switch (item) {
    case Item::AddFirst: return addFirst();
    case Item::Micrometer6: return micrometer(false);
    case Item::Micrometer10: return micrometer(true);
    case Item::PressureGauge: return pressureGauge();
    case Item::TorqueWrench: return torqueWrench();
    case Item::Caliper200: return caliper(200);
    case Item::Caliper250: return caliper(250);
    case Item::Caliper300: return caliper(300);
    case Item::TorqueClass05: return torqueClass(true, torqueText);
    case Item::TorqueClass13: return torqueClass(false, torqueText);
    }
    // Reached only for a value outside the enumerators.
    return Outcome::Stopped;
}

// Adds test value 1 to every filled value 2 to 10; unfilled fields stay as they are.
RangeGenerators::Outcome RangeGenerators::addFirst()
{
    // Without test value 1 there is nothing to add; the hint explains what belongs in field 1.
    if (!NumberText::countsAsFilled(text(Value1))) {
        m_prompter.message(Prompter::Kind::Information, addFirstHint());
        return Outcome::Stopped;
    }
    const auto first = number(Value1);
    if (!first)
        return Outcome::NotANumber;
    // A field that fails to parse stops the loop, and the fields before it keep their new values.
    // Example: value 1 of 25 and field 2 holding 2,5 gives 27.5 in field 2.
    for (int field = 2; field <= Value10; ++field) {
        if (!NumberText::countsAsFilled(text(field)))
            continue;
        const auto value = number(field);
        if (!value)
            return Outcome::NotANumber;
        write(field, NumberText::shortest(*value + *first));
    }
    return Outcome::Done;
}

// A micrometer range is 25 mm long and begins at test value 1.
RangeGenerators::Outcome RangeGenerators::micrometer(bool tenPoints)
{
    if (!NumberText::countsAsFilled(text(Value1))) {
        // Only OK writes 0 into field 1 and goes on; any other answer stops with nothing written.
        const auto answer = m_prompter.message(Prompter::Kind::Information, micrometerQuestion(), Prompter::Buttons::YesOk);
        if (answer != Prompter::Answer::Ok)
            return Outcome::Stopped; // "Ja": the user types the start value first
        write(Value1, QStringLiteral("0"));
    }
    m_host.highlight(Value1);
    // A pause that returns false stops the run with field 1 still marked.
    if (!m_host.pause(MicrometerPause))
        return Outcome::Stopped;
    const auto start = number(Value1);
    if (!start)
        return Outcome::NotANumber;
    const double end = *start + 25;
    // The range runs from field 1 to the start plus 25, for example 25 to 50 mm, and the tolerance
    // is taken from that end.
    write(Range, text(Value1) + QStringLiteral(" - ") + NumberText::fixed0Width2(end) + QStringLiteral(" 0,01"));
    write(Group, QStringLiteral("0,01 mm"));
    write(Tolerance, micrometerTolerance(end));
    // Offsets within the range; "Addiere Prüfw. 1" makes them absolute.
    static const QStringList ten{QStringLiteral("2,5"),  QStringLiteral("5,1"),  QStringLiteral("7,7"),
                                 QStringLiteral("10,3"), QStringLiteral("12,9"), QStringLiteral("15,0"),
                                 QStringLiteral("17,6"), QStringLiteral("20,2"), QStringLiteral("22,8")};
    static const QStringList six{QStringLiteral("2,5"), QStringLiteral("10,3"), QStringLiteral("15,0"),
                                 QStringLiteral("20,2"), QStringLiteral("25,0")};
    const QStringList &offsets = tenPoints ? ten : six;
    for (int i = 0; i < offsets.size(); ++i)
        write(2 + i, offsets.at(i));
    // The six-point list has five offsets for fields 2 to 6; fields 7 to 10 are emptied so that
    // addFirst does not add to old values left there.
    if (!tenPoints)
        clear(7, Value10);
    // addFirst shifts each offset by the start: a start of 25 turns 2,5 into 27.5 and 25,0 into
    // 50.
    const Outcome added = addFirst();
    if (added != Outcome::Done)
        return added;
    m_host.highlight(0);
    return Outcome::Done;
}

RangeGenerators::Outcome RangeGenerators::caliper(int length)
{
    struct Points {
        const char16_t *second, *third, *inside, *depth, *tolerance;
    };
    // Any length other than 200 or 250 gets the 300 mm points.
    const Points p = length == 200   ? Points{u"41,3", u"131,4", u"20", u"41,3", u"20 µm"}
                     : length == 250 ? Points{u"131,4", u"243,5", u"30", u"131,4", u"20 - 30 µm"}
                                     : Points{u"131,4", u"281,2", u"20", u"131,4", u"20 - 30 µm"};
    write(Value1, QStringLiteral("0"));
    write(2, QString::fromUtf16(p.second));
    write(3, QString::fromUtf16(p.third));
    // Field 4 is emptied; fields 5 and 6 hold the inside and depth points.
    write(4, QStringLiteral(""));
    write(5, QString::fromUtf16(p.inside)); // I = inside measurement
    write(6, QString::fromUtf16(p.depth));  // T = depth measurement
    clear(7, Value10);
    write(Range, text(Value1) + QStringLiteral(" - %1  0,05").arg(length));
    write(Group, QStringLiteral("0,05 mm"));
    write(Tolerance, QString::fromUtf16(p.tolerance));
    return Outcome::Done;
}

// Field 3 holds the largest pressure step; the tolerance stays as it is.
RangeGenerators::Outcome RangeGenerators::pressureGauge()
{
    m_host.highlight(Value3);
    if (!m_host.pause(Field3Pause))
        return Outcome::Stopped;
    const auto answer = m_prompter.message(Prompter::Kind::Information, pressureQuestion(), Prompter::Buttons::OkCancel);
    if (answer != Prompter::Answer::Ok)
        return Outcome::Stopped; // field 3 stays red until the panel closes
    const auto top = number(Value3);
    if (!top)
        return Outcome::NotANumber;
    const double m = *top;
    // Above 7 bar the points are whole numbers: a top of 10 gives 2 and 6 with group 1,0 Bar,
    // while a top of 6 gives 1.2 and 3.6 with one decimal and 0,5 Bar.
    const bool coarse = m > 7;
    const auto format = coarse ? &NumberText::fixed0 : &NumberText::fixed1;
    write(1, format(m * 20 / 100));
    write(2, format(m * 60 / 100));
    // Field 3 keeps the typed top value and serves as the range end.
    write(Range, QStringLiteral(" 0 - ") + text(Value3) + (coarse ? QStringLiteral("  1,0") : QStringLiteral("  0,5")));
    write(Group, coarse ? QStringLiteral("1,0 Bar") : QStringLiteral("0,5 Bar"));
    clear(4, Value10);
    m_host.highlight(0);
    return Outcome::Done;
}

// Field 3 holds the largest torque step.
RangeGenerators::Outcome RangeGenerators::torqueWrench()
{
    m_host.highlight(Value3);
    if (!m_host.pause(Field3Pause))
        return Outcome::Stopped;
    const auto answer = m_prompter.message(Prompter::Kind::Information, torqueQuestion(), Prompter::Buttons::OkCancel);
    if (answer != Prompter::Answer::Ok)
        return Outcome::Stopped;
    const auto top = number(Value3);
    if (!top)
        return Outcome::NotANumber;
    const double m = *top;
    // From 8 Nm on the points are whole numbers; 7.5 Nm gives 1.5 and 4.5 with one decimal.
    const auto format = m >= 8 ? &NumberText::fixed0 : &NumberText::fixed1;
    write(1, format(m * 20 / 100));
    write(2, format(m * 60 / 100));
    write(Range, text(Value3));
    // The group depends on the top step: 200 Nm gives 10,0, 100 Nm gives 5,0, and 60 Nm or less
    // gives 2,0.
    write(Group, m > 150  ? QStringLiteral("10,0   Nm")
                 : m > 60 ? QStringLiteral("5,0   Nm")
                          : QStringLiteral("2,0   Nm"));
    write(Tolerance, QStringLiteral("5 %"));
    clear(4, Value10);
    m_host.highlight(0);
    return Outcome::Done;
}

// "Klasse 0,5": five points at 20 to 100 % of the largest step; "Klasse 1 - 3": three points.
RangeGenerators::Outcome RangeGenerators::torqueClass(bool fivePoints, const QString &listText)
{
    const auto top = number(0, listText);
    if (!top)
        return Outcome::NotANumber;
    const double m = *top;
    // The percentages give all but the last point: five points fill fields 1 to 4 and put the step
    // in field 5, while three points fill fields 1 and 2 and put the step in field 3.
    const QList<int> percents = fivePoints ? QList<int>{20, 40, 60, 80} : QList<int>{20, 60};
    const auto format = m >= 5 ? &NumberText::fixed0 : &NumberText::fixed1;
    for (int i = 0; i < percents.size(); ++i)
        write(1 + i, format(m * percents.at(i) / 100));
    // The last point is the step as typed, or its fixed-1 text below 5.
    const int last = int(percents.size()) + 1;
    // Below 5 the step is rewritten with one decimal: a step of 4 gives fixed1(4) in the last
    // field, with 0.8 and 2.4 before it.
    write(last, m >= 5 ? listText : NumberText::fixed1(m));
    clear(last + 1, Value10);
    // Five points end the range at the typed step; three points end it at the last field as
    // written.
    write(Range, text(Value1) + QStringLiteral(" - ") + (fivePoints ? listText : text(last)) + QStringLiteral("    1,0"));
    write(Group, QStringLiteral("1,0 Nm"));
    write(Tolerance, QStringLiteral("4 %"));
    return Outcome::Done;
}
