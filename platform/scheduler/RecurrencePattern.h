#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The rule as the recurrence dialog shows it. It is kept as RRULE text; this
// struct covers the forms the dialog offers, and fromRule refuses others.
struct RecurrencePattern
{
    enum class Frequency { Daily, Weekly, Monthly, Yearly };
    // Monthly and yearly: on day n of the month, or on the n-th weekday.
    enum class DayMode { DayOfMonth, NthWeekday };
    enum class Range { NoEnd, Count, Until };

    static constexpr int kLast = -1; // weekOfMonth: the last such weekday

    Frequency frequency = Frequency::Weekly;
    int interval = 1;
    // Weekly: bit (day - 1) for each Qt::DayOfWeek day.
    int weekdays = 0;
    DayMode dayMode = DayMode::DayOfMonth;
    int dayOfMonth = 1;
    int weekOfMonth = 1; // 1..4 or kLast
    int weekday = Qt::Monday;
    int month = 1; // yearly
    Range range = Range::NoEnd;
    int count = 10;
    QDate until; // the last day that may hold an occurrence

    static int weekdayBit(int day) { return 1 << (day - 1); }

    // A weekly rule on the start's weekday; month, day and weekday follow the start.
    static RecurrencePattern defaultFor(const QDate &start);

    // RRULE value (without "RRULE:"). The until day is written as its last
    // second, floating, so that an occurrence on that day belongs to the series.
    QString toRule() const;
    // False when the text is not a rule or uses parts the dialog cannot show;
    // pattern is then left alone. Parts the rule leaves out follow the start.
    static bool fromRule(const QString &rule, const QDate &start, RecurrencePattern &pattern);

    friend bool operator==(const RecurrencePattern &, const RecurrencePattern &) = default;
};
