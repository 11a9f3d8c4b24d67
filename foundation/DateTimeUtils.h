#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Days since 30 December 1899; the fraction is the time of day. For days
// before that date the integer part is negative and the fraction still counts
// forward from midnight (-1.25 is 29 December 1899, 06:00).
using TDateTime = double;

class DateTimeUtils
{
public:
    // Stored for "no date" and read for any date outside the data window.
    static constexpr TDateTime kNoDate = -700000.0;
    static constexpr double kMSecsPerDay = 86400000.0;

    static TDateTime fromDate(const QDate &date);
    static TDateTime fromTime(const QTime &time);
    static TDateTime fromQDateTime(const QDateTime &dateTime);
    static QDate toDate(TDateTime value);
    static QTime toTime(TDateTime value);
    static QDateTime toQDateTime(TDateTime value);
    // The machine's local date and time at an instant (milliseconds since
    // 1970-01-01 UTC), by the rules of that instant's date.
    static TDateTime localFromEpochMSecs(qint64 msecs);

    static TDateTime encodeDate(int year, int month, int day);
    static TDateTime encodeTime(int hour, int minute, int second = 0, int msec = 0);
    static TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second = 0);
    static bool isValidDate(int year, int month, int day);

    static TDateTime dateOf(TDateTime value);
    static TDateTime timeOf(TDateTime value);
    static TDateTime combine(TDateTime date, TDateTime time);
    // 23:59:59 of the day of value: where a chosen end day of a period ends,
    // in every dialog and list that asks for a period.
    static TDateTime endOfDay(TDateTime value);

    static TDateTime addDays(TDateTime value, int days);
    static TDateTime addMinutes(TDateTime value, qint64 minutes);
    static TDateTime addSeconds(TDateTime value, qint64 seconds);
    static TDateTime incMonth(TDateTime value, int months);
    static TDateTime incYear(TDateTime value, int years);
    static qint64 minutesBetween(TDateTime a, TDateTime b);
    static qint64 secondsBetween(TDateTime a, TDateTime b);
    static int daysBetween(TDateTime a, TDateTime b);

    // 1 = Sunday … 7 = Saturday, as the stored week codes count.
    static int dayOfWeek(TDateTime value);
    static bool sameDay(TDateTime a, TDateTime b);
    static bool isNoDate(TDateTime value);

    // The default date-time text of lists and exports: the short date, then
    // the long time unless it is midnight ("2024-5-1 9:30:00", "2024-5-1").
    static QString toDefaultText(TDateTime value);

    // ISO 8601 "yyyy-MM-ddTHH:mm:ss"; a date without a time part when it has none.
    static QString toIsoText(TDateTime value);
    static bool fromIsoText(const QString &text, TDateTime &value);
};
