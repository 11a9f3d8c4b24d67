#pragma once

#include <QDate>
#include <QString>

// Whether a series' rule may be expanded. A rule is walked through by
// libical, which can spin inside one step for minutes on a rule that never
// or too often matches (every second, a 30th of February), so only the forms
// a calendar item takes are let through: daily, weekly, monthly and yearly
// rules on days, weekdays, months and set positions, with their values in
// range. None of these yields more than one occurrence a day.
//
// libical looks for the next occurrence period by period and cannot be
// stopped inside one step, so a rule whose periods stay empty for long (a
// set position beyond the days of any month, the first Monday on the 8th)
// holds its caller for as long as it searches. The rule is therefore laid
// over every month, year or week of the 400-year calendar cycle, at its
// interval from every possible start, and refused when it can go longer
// than a few years without an occurrence.
class RecurrenceRuleCheck
{
public:
    // Longer than any rule a calendar item needs.
    static constexpr int kMaxRuleLength = 512;
    // The longest run of periods without an occurrence a rule may have.
    // libical spends up to about 1 ms on an empty month with long lists,
    // 0.2 ms on each month an empty year searches (three times that with set
    // positions), 4 µs on a day and 30 µs on a week.
    static constexpr int kMaxEmptyMonths = 36;
    static constexpr int kMaxEmptyYears = 120; // in months searched
    static constexpr int kMaxEmptyDailyMonths = 100;
    static constexpr int kMaxEmptyWeeks = 520;

    // Empty when the rule (the RRULE value, without "RRULE:") can be
    // expanded; otherwise why not. The series' first day decides the day and
    // month of rules that take them from it; without it the rule must hold
    // for every first day.
    static QString failure(const QString &rule, const QDate &seriesStart = QDate());
};
