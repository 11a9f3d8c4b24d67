#pragma once

#include "DateTimeUtils.h"

#include <QDateTime>

// Which tasks a review of the task lists loads: nothing, the open tasks,
// those of a period, or all of them.
struct ReviewRange
{
    bool load = false;
    bool byPeriod = false;
    bool all = false;
    TDateTime start = 0;
    TDateTime end = 0;

    bool operator==(const ReviewRange &other) const = default;
};

// The reviews 1 to 14 of the task lists and the next-actions list.
class ReviewPeriod
{
public:
    enum Kind {
        Pending = 1, Today, NextSevenDays, ThisWeek, LastWeek, ThisMonth, LastMonth,
        FirstQuarter, SecondQuarter, ThirdQuarter, FourthQuarter, ThisYear, Chosen, All
    };

    // The range of a review at the moment now. Chosen has no range of its own
    // (the user names it) and gives nothing to load, like any unknown kind.
    static ReviewRange rangeOf(int kind, const QDateTime &now);
    // A period the user named.
    static ReviewRange chosen(TDateTime start, TDateTime end);
    // The caption of its command, empty for an unknown kind.
    static QString caption(int kind);
};
