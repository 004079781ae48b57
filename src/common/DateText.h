#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// The one place that reads and writes the program's date texts.
// Register dates are stored as "dd.MM.yyyy"; the date-and-time column of a test module as
// ISO text "yyyy-MM-dd HH:mm:ss". Reading is lenient because users edit dates in grids.
class DateText final {
public:
    static QString format(const QDate &date);                // "13.11.2012"; empty for an invalid date
    static QString formatDateTime(const QDateTime &dateTime); // "2012-11-13 10:30:00"
    // A date and time as shown to the user: "13.11.2012 10:30", with ":05" when there are seconds.
    static QString formatShown(const QDateTime &dateTime);

    // Reads "13.11.2012", "1.2.2012", "13.11.12", "13/11/2012", "13-11-2012", an ISO date
    // "2012-11-13", each optionally followed by a time. Anything else (empty text, 31.02.2020,
    // letters) yields nothing.
    static std::optional<QDate> parse(const QString &text);
    static std::optional<QDateTime> parseDateTime(const QString &text);

    // Adds n calendar months; a day that does not exist in the target month becomes its last day.
    static QDate addMonths(const QDate &date, int months);
};
