#pragma once

#include "DateTimeUtils.h"
#include "SysSet.h"

#include <QString>

// The rules of the next-actions list that depend only on values and the
// present moment: what a review covers, the deadline text of a row and the
// colour of its text.
namespace JovTodayRules {

// What LoadItems is asked for by a review.
struct ReviewPeriod
{
    bool byPeriod = false;
    bool all = false;
    TDateTime start = 0;
    TDateTime end = 0;

    friend bool operator==(const ReviewPeriod &, const ReviewPeriod &) = default;
};

// Review kinds 1 to 12 and 14 at the moment now; false for 13 (its range is
// asked for) and for unknown kinds.
bool ReviewPeriodOf(int kind, TDateTime now, ReviewPeriod &period);

// "无截止日期", "已完成", "已过期", "今天" or "%d天" for a deadline and a status.
QString DeadlineText(TDateTime deadline, int status, TDateTime now);

// How a cell of a row is written.
struct TextStyle
{
    bool ownColour = false; // false: the grid's default (or selection) colour
    TColor colour = 0;
    bool strikeOut = false;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

// The colours by status and the overdue rules of the settings.
struct Colours
{
    TColor byStatus[6] = {};
    TColor overdue = 0;
    bool strikeCompleted = false;
    bool overdueByIntend = false;
    bool overdueByEnd = false;

    static Colours fromSettings(const TSysSet &settings);
};

// status -1 for to-do items; intend and end are "no date" when not set.
TextStyle RowStyle(int status, TDateTime intend, TDateTime end, bool selected, TDateTime now, const Colours &colours);

} // namespace JovTodayRules
