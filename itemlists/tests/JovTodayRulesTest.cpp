/*
 * Checks the date, deadline and colour rules of the next-actions view as plain functions, with no
 * data folder or window. The current time is an argument of each rule, so every case fixes its own
 * and the results do not depend on the day of the run. Each test walks a table of inputs and
 * expected results, chosen around the points where a rule switches.
 */
#include "JovTodayRules.h"

#include <gtest/gtest.h>

using namespace JovTodayRules;

namespace {

// Midnight unless a time is given, so at(2027, 1, 1) is the first moment of the year.
TDateTime at(int y, int m, int d, int h = 0, int mi = 0)
{
    return DateTimeUtils::encodeDateTime(y, m, d, h, mi);
}

// Turns a period into one comparable text: both ends when it has dates, otherwise "all" or "open".
// Milliseconds are cut off, so the exact end needs a check of its own.
QString text(const ReviewPeriod &p)
{
    const auto show = [](TDateTime v) {
        return DateTimeUtils::toQDateTime(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    return p.byPeriod ? show(p.start) + QStringLiteral(" ~ ") + show(p.end)
                      : QString::fromLatin1(p.all ? "all" : "open");
}

} // namespace

// 2026-12-31 is a Thursday, so its week runs from Monday the 28th into January. Kind 3 starts at
// the next midnight but ends six days from now at the same hour, here January 6 at 15:00.
// 2024-03-31 is a Sunday and still belongs to the week begun on the 25th, and the month before it
// ends on a leap day.
TEST(JovTodayRulesTest, ReviewPeriodsAtMonthQuarterAndYearEdges)
{
    const struct
    {
        TDateTime now;
        int kind;
        const char *period; // empty: no period of its own
    } cases[] = {
        {at(2026, 12, 31, 15), 1, "open"},
        {at(2026, 12, 31, 15), 14, "all"},
        {at(2026, 12, 31, 15), 2, "2026-12-31 00:00:00 ~ 2026-12-31 23:59:59"},
        {at(2026, 12, 31, 15), 3, "2027-01-01 00:00:00 ~ 2027-01-06 15:00:00"},
        {at(2026, 12, 31, 15), 4, "2026-12-28 00:00:00 ~ 2027-01-03 23:59:59"},
        {at(2026, 12, 31, 15), 5, "2026-12-21 00:00:00 ~ 2026-12-27 23:59:59"},
        {at(2026, 12, 31, 15), 6, "2026-12-01 00:00:00 ~ 2026-12-31 23:59:59"},
        {at(2026, 12, 31, 15), 7, "2026-11-01 00:00:00 ~ 2026-11-30 23:59:59"},
        {at(2026, 12, 31, 15), 11, "2026-10-01 00:00:00 ~ 2026-12-31 23:59:59"},
        {at(2026, 12, 31, 15), 12, "2026-01-01 00:00:00 ~ 2026-12-31 23:59:59"},
        {at(2027, 1, 1), 7, "2026-12-01 00:00:00 ~ 2026-12-31 23:59:59"},
        {at(2027, 1, 1), 4, "2026-12-28 00:00:00 ~ 2027-01-03 23:59:59"},
        {at(2027, 1, 1), 8, "2027-01-01 00:00:00 ~ 2027-03-31 23:59:59"},
        {at(2027, 1, 1), 12, "2027-01-01 00:00:00 ~ 2027-12-31 23:59:59"},
        {at(2024, 3, 31, 23, 59), 4, "2024-03-25 00:00:00 ~ 2024-03-31 23:59:59"},
        {at(2024, 3, 31, 23, 59), 7, "2024-02-01 00:00:00 ~ 2024-02-29 23:59:59"},
        {at(2024, 3, 31, 23, 59), 8, "2024-01-01 00:00:00 ~ 2024-03-31 23:59:59"},
        {at(2026, 6, 30, 9), 9, "2026-04-01 00:00:00 ~ 2026-06-30 23:59:59"},
        {at(2026, 6, 30, 9), 10, "2026-07-01 00:00:00 ~ 2026-09-30 23:59:59"},
        {at(2026, 6, 30, 9), 13, ""},
        {at(2026, 6, 30, 9), 0, ""},
    };
    for (const auto &c : cases) {
        ReviewPeriod period;
        const bool own = ReviewPeriodOf(c.kind, c.now, period);
        const QString expected = QString::fromLatin1(c.period);
        EXPECT_EQ(own, !expected.isEmpty()) << c.kind;
        // Without a period of its own the kind leaves nothing to compare, so only the return value
        // counts.
        if (own) {
            EXPECT_EQ(text(period), expected) << c.kind;
        }
    }
    // The period ends at the last millisecond of its last day.
    ReviewPeriod today;
    ASSERT_TRUE(ReviewPeriodOf(2, at(2026, 12, 31, 15), today));
    EXPECT_LT(today.end, at(2027, 1, 1));
    // A TDateTime counts days, so 59.9 seconds are added as a fraction of 86400.
    EXPECT_GT(today.end, at(2026, 12, 31, 23, 59) + 59.9 / 86400.0);
}

// Calendar days count, not hours: 09:00 is past at 15:00 but still today, and 08:00 tomorrow is
// one day although 17 hours away. Completed wins over expired, but a missing deadline, given as
// kNoDate or 0, wins over completed.
TEST(JovTodayRulesTest, DeadlineTexts)
{
    const TDateTime now = at(2026, 12, 31, 15);
    const struct
    {
        TDateTime deadline;
        int status;
        const char *text;
    } cases[] = {
        {at(2026, 12, 31, 9), 1, "今天"},
        {at(2026, 12, 31, 23), 255, "今天"},
        {at(2027, 1, 1, 8), 0, "1天"},
        {at(2027, 1, 10), 2, "10天"},
        {at(2026, 12, 30, 23, 59), 1, "已过期"},
        {at(2026, 12, 30), 4, "已完成"},
        {at(2027, 1, 1), 4, "已完成"},
        {DateTimeUtils::kNoDate, 4, "无截止日期"},
        {0, 1, "无截止日期"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeadlineText(c.deadline, c.status, now), QString::fromUtf8(c.text)) << c.text;
}

// Unlike the deadline text, overdue compares the time as well: 09:00 is overdue at 15:00 on the
// same day. A date counts only when its rule is on, so a past intended date under End alone keeps
// the status colour 11.
TEST(JovTodayRulesTest, RowColoursByStatusAndOverdueRules)
{
    const TDateTime now = at(2026, 12, 31, 15);
    const TDateTime past = at(2026, 12, 31, 9);
    const TDateTime later = at(2027, 1, 2);
    const TDateTime none = DateTimeUtils::kNoDate;
    // Separate bits, so one number in the table can switch on several rules.
    enum Rule { Intend = 1, End = 2, Strike = 4 };
    const struct
    {
        int status;
        TDateTime intend, end;
        bool selected;
        int rules;
        TextStyle style;
    } cases[] = {
        {0, later, later, false, Intend | End, {true, 10, false}},
        {3, later, none, false, 0, {true, 13, false}},
        {-1, none, none, false, Intend | End, {false, 0, false}},
        {1, past, none, false, Intend, {true, 99, false}},
        {1, past, none, false, End, {true, 11, false}},
        {1, none, past, false, End, {true, 99, false}},
        {-1, none, past, false, End, {true, 99, false}},  // to-do items turn overdue too
        {4, past, past, false, Intend | End, {true, 14, false}},
        {4, past, past, false, Strike, {true, 14, true}},
        {5, past, past, false, Intend | End, {true, 15, false}}, // suspended never overdue
        {2, past, past, true, Intend | End | Strike, {false, 0, false}},
        {4, none, none, true, Strike, {false, 0, true}},
    };
    for (const auto &c : cases) {
        Colours colours;
        // Status s gets colour 10 + s and overdue gets 99, so the number in a failed case tells
        // which rule chose it: 14 is completed, 99 overdue. A selected row takes no colour but
        // keeps its strike-through.
        for (int s = 0; s < 6; ++s)
            colours.byStatus[s] = 10 + s;
        colours.overdue = 99;
        colours.overdueByIntend = c.rules & Intend;
        colours.overdueByEnd = c.rules & End;
        colours.strikeCompleted = c.rules & Strike;
        const TextStyle style = RowStyle(c.status, c.intend, c.end, c.selected, now, colours);
        EXPECT_EQ(style, c.style) << "status " << c.status << " rules " << c.rules << " selected " << c.selected;
    }
}
