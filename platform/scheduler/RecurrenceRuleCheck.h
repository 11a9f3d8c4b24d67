#pragma once

#include <QString>

// Whether a series' rule may be expanded. A rule is walked through by
// libical, which can spin inside one step for minutes on a rule that never
// or too often matches (every second, a 30th of February), so only the forms
// a calendar item takes are let through: daily, weekly, monthly and yearly
// rules on days, weekdays, months and set positions, with their values in
// range and at least one month holding the days asked for. None of these
// yields more than one occurrence a day.
class RecurrenceRuleCheck
{
public:
    // Longer than any rule a calendar item needs.
    static constexpr int kMaxRuleLength = 512;

    // Empty when the rule (the RRULE value, without "RRULE:") can be
    // expanded; otherwise why not.
    static QString failure(const QString &rule);
};
