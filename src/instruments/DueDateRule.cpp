/*
 * Judges an instrument record from its last inspection text, its interval in months and its state,
 * giving the overview's colour, the warning flag, the due date and the label's text.
 * overviewColour() is the core; nextInspection() builds on it and on dueDate(). warning() measures
 * against the whole-day limit, not the exact one, so near the limit the two can differ by days: 12
 * months give 366 against 370.8 days.
 */
#include "instruments/DueDateRule.h"

#include "common/DateText.h"
#include "common/NumberText.h"

// A null value gives nothing; a value that converts to int is taken as months, and any other is
// read as text by NumberText::parseInt.
std::optional<int> DueDateRule::interval(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int months = value.toInt(&ok);
    if (ok)
        return months;
    return NumberText::parseInt(value.toString());
}

DueDateRule::Colour DueDateRule::overviewColour(const QString &lastInspection, const QVariant &intervalValue,
                                                const QVariant &status, const QDate &reference)
{
    // The last inspection is read first: an unreadable date shows as such whatever the state.
    const auto last = DateText::parse(lastInspection);
    // An unreadable date wins over every state, so even a missing instrument shows Unreadable
    // then.
    if (!last)
        return Colour::Unreadable;
    // Only records in order are judged by their dates.
    const int state = status.isNull() ? -1 : status.toInt();
    if (state != StateInOrder) {
        if (state == StateMissing)
            return Colour::Missing;
        if (state == StateRepair)
            return Colour::Repair;
        return Colour::NotInOrder;
    }
    // A last inspection after the reference date cannot be.
    if (*last > reference)
        return Colour::Implausible;
    // Days since against the exact limit.
    const auto months = interval(intervalValue);
    // The interval is checked only now, so a record not in order with an unreadable interval still
    // gets its state's colour.
    if (!months)
        return Colour::Unreadable;
    // With 12 months the limit is 370.8 days: 370 days since the last inspection stays green, 371
    // turns red.
    return last->daysTo(reference) <= exactLimit(*months) ? Colour::InOrder : Colour::Due;
}

bool DueDateRule::warning(const QString &lastInspection, const QVariant &intervalValue, const QVariant &status,
                          const QDate &today)
{
    const auto last = DateText::parse(lastInspection);
    const auto months = interval(intervalValue);
    // Any unreadable input or any state but in order raises the warning, unlike the colour, which
    // tells these cases apart.
    if (!last || !months)
        return true;
    if (status.isNull() || status.toInt() != StateInOrder)
        return true;
    if (*last > today)
        return true;
    // With 12 months, 366 days since pass and 367 warn.
    return last->daysTo(today) > wholeLimit(*months);
}

std::optional<QDate> DueDateRule::dueDate(const QString &lastInspection, const QVariant &intervalValue)
{
    const auto last = DateText::parse(lastInspection);
    const auto months = interval(intervalValue);
    // The cast drops the fraction: 12 months give 370.8, so the due date is the last inspection
    // plus 370 days, the last day with daysTo at most 370.8.
    if (!last || !months)
        return std::nullopt;
    // In order while daysTo <= exactLimit: the last such day is the whole days of the limit.
    return last->addDays(static_cast<qint64>(exactLimit(*months)));
}

DueDateRule::NextInspection DueDateRule::nextInspection(const QString &lastInspection, const QVariant &intervalValue,
                                                       const QVariant &status, const QDate &today)
{
    // State 4 is checked before the colour, so a missing instrument reads "Keine Prüfung" and not
    // the legend's "Fehlt".
    if (!status.isNull() && status.toInt() == StateMissing)
        return {QStringLiteral("Keine Prüfung"), 0};
    const Colour c = overviewColour(lastInspection, intervalValue, status, today);
    // A due record also gets "Nächste Prüfung" with its past month; the year returned lets the
    // label pick its colour.
    if (c == Colour::InOrder || c == Colour::Due) {
        const std::optional<QDate> due = dueDate(lastInspection, intervalValue);
        if (due)
            return {QStringLiteral("Nächste Prüfung %1").arg(due->toString(QStringLiteral("MM/yyyy"))), due->year()};
    }
    const QString text = caption(c);
    // Unreadable has no caption, so it gets "Datum unlesbar"; other colours give their legend
    // caption with year 0.
    return {text.isEmpty() ? QStringLiteral("Datum unlesbar") : text, 0};
}

QColor DueDateRule::colour(Colour colour)
{
    switch (colour) {
    case Colour::InOrder: return QColor(0x00, 0xFF, 0x00);
    case Colour::Due: return QColor(0xFF, 0x00, 0x00);
    case Colour::Implausible: return QColor(0xFF, 0x95, 0x95);
    case Colour::Missing: return QColor(0xFF, 0xFF, 0x00);
    case Colour::Repair: return QColor(0x77, 0x77, 0xFF);
    case Colour::NotInOrder: return QColor(0x00, 0xFF, 0xFF);
    case Colour::Unreadable: return QColor(0x01, 0xCC, 0xB3);
    }
    return {};
}

QString DueDateRule::caption(Colour colour)
{
    switch (colour) {
    case Colour::Due: return QStringLiteral("Dat. überschritten");
    case Colour::Implausible: return QStringLiteral("Dat. unplausibel");
    case Colour::Missing: return QStringLiteral("Fehlt");
    case Colour::Repair: return QStringLiteral("Zur Reparatur");
    case Colour::NotInOrder: return QStringLiteral("Nicht in Ordnung");
    case Colour::InOrder: return QStringLiteral("i. O.");
    case Colour::Unreadable: return {};
    }
    return {};
}
