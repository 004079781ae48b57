/*
 * Reads and writes the program's date texts. The parsers share read(): it tries the stored form
 * "dd.MM.yyyy" by a hand check first, then a day-first pattern, then an ISO pattern, and refuses
 * any date or time that Qt finds invalid. The format functions write three forms: the stored date,
 * the ISO date-and-time, and the shown date-and-time.
 */
#include "common/DateText.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &dayFirstPattern()
{
    // Day, month and year may be split by ".", "/" or "-", and the two separators may differ. A
    // time may follow after blanks or a "T", with optional seconds. The pattern is static, so it
    // is compiled once.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{1,2})[./-](\d{1,2})[./-](\d{2}|\d{4})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    return re;
}

const QRegularExpression &isoPattern()
{
    // Fractional seconds are matched but not captured, so "2012-11-13 10:30:05.250" reads as
    // 10:30:05.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?)?$)"));
    return re;
}

// Two-digit years: 00..49 are this century, 50..99 the last one.
int fullYear(const QString &year)
{
    const int y = year.toInt();
    if (year.size() == 4)
        return y;
    // The pattern allows only two or four year digits, so here the year is two digits: "49" gives
    // 2049 and "50" gives 1950.
    return y < 50 ? 2000 + y : 1900 + y;
}

// The stored form "dd.MM.yyyy", read without a pattern: lists compare thousands of these.
std::optional<QDate> readStored(const QString &t)
{
    // In "13.11.2012" the dots sit at positions 2 and 5; the eight positions below hold the
    // digits.
    if (t.size() != 10 || t.at(2) != QLatin1Char('.') || t.at(5) != QLatin1Char('.'))
        return std::nullopt;
    int digits[8];
    const int positions[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const QChar c = t.at(positions[i]);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits[i] = c.unicode() - '0';
    }
    const QDate date(digits[4] * 1000 + digits[5] * 100 + digits[6] * 10 + digits[7], digits[2] * 10 + digits[3],
                     digits[0] * 10 + digits[1]);
    // QDate refuses impossible days, so "31.02.2020" yields nothing here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> read(const QString &text)
{
    const QString t = text.trimmed();
    // This runs before the empty check; an empty text fails readStored anyway, because its size is
    // not 10.
    if (const auto stored = readStored(t))
        return QDateTime(*stored, QTime(0, 0));
    if (t.isEmpty())
        return std::nullopt;
    int year = 0, month = 0, day = 0;
    QString hour, minute, second;
    // The two patterns cannot both match: day-first needs a separator after at most two digits,
    // which an ISO year never has.
    if (auto m = dayFirstPattern().match(t); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = fullYear(m.captured(3));
        hour = m.captured(4);
        minute = m.captured(5);
        second = m.captured(6);
    } else if (auto iso = isoPattern().match(t); iso.hasMatch()) {
        year = iso.captured(1).toInt();
        month = iso.captured(2).toInt();
        day = iso.captured(3).toInt();
        hour = iso.captured(4);
        minute = iso.captured(5);
        second = iso.captured(6);
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // Without a time the result is midnight.
    QTime time(0, 0);
    if (!hour.isEmpty()) {
        time = QTime(hour.toInt(), minute.toInt(), second.isEmpty() ? 0 : second.toInt());
        // A bad time, such as "25:00", refuses the whole text, not only the time.
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

} // namespace

QString DateText::format(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString DateText::formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString DateText::formatShown(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    // 10:30:00 shows as "13.11.2012 10:30", and 10:30:05 as "13.11.2012 10:30:05".
    return dateTime.toString(dateTime.time().second() == 0 ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

std::optional<QDate> DateText::parse(const QString &text)
{
    // The stored form needs no date-and-time at all.
    if (text.size() == 10)
        if (const auto stored = readStored(text))
            return stored;
    // Only the date is kept, but an invalid time still makes the whole text fail.
    if (auto dt = read(text))
        return dt->date();
    return std::nullopt;
}

std::optional<QDateTime> DateText::parseDateTime(const QString &text)
{
    return read(text);
}

QDate DateText::addMonths(const QDate &date, int months)
{
    // QDate::addMonths already clamps to the last day of a shorter month.
    return date.addMonths(months);
}
