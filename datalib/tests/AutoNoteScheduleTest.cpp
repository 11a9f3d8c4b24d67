// The calendar arithmetic of recurring note papers, run after run with a set
// clock: due dates made and the mark left, for every rule kind.
#include "items/AutoNoteSchedule.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>
#include <QStringList>

namespace {

using DT = DateTimeUtils;

TDateTime at(const char *iso)
{
    TDateTime value = 0;
    EXPECT_TRUE(DT::fromIsoText(QString::fromLatin1(iso), value)) << iso;
    return value;
}

QString text(TDateTime value)
{
    return DT::toIsoText(value);
}

TAutoNotePaperInfo daily(int days)
{
    TAutoNotePaperInfo r;
    r.AutoKind = AutoKind::kDay;
    r.DayInv = days;
    return r;
}

// days: the week days by letter, "MTWRFAS" (A Saturday, S Sunday).
TAutoNotePaperInfo weekly(int weeks, const char *days)
{
    TAutoNotePaperInfo r;
    r.AutoKind = AutoKind::kWeek;
    r.WeekInv = weeks;
    const QString d = QString::fromLatin1(days);
    r.Mon = d.contains('M'), r.Tues = d.contains('T'), r.Wed = d.contains('W'), r.Thurs = d.contains('R');
    r.Friday = d.contains('F'), r.Sat = d.contains('A'), r.Sun = d.contains('S');
    return r;
}

TAutoNotePaperInfo monthlyDay(int months, int day)
{
    TAutoNotePaperInfo r;
    r.AutoKind = AutoKind::kMonth;
    r.MonthInv = months;
    r.MonthIsDay = true;
    r.MonthDays = day;
    return r;
}

TAutoNotePaperInfo monthlyLast(int months)
{
    TAutoNotePaperInfo r = monthlyDay(months, 0);
    r.MonthIsDay = false;
    r.MonthLastDay = true;
    return r;
}

// weekDay: 1 Sunday .. 7 Saturday; weekNo 5 the last.
TAutoNotePaperInfo monthlyNth(int months, int weekNo, int weekDay)
{
    TAutoNotePaperInfo r = monthlyDay(months, 0);
    r.MonthIsDay = false;
    r.MonthWeekNo = weekNo;
    r.MonthWeekDay = weekDay;
    return r;
}

TAutoNotePaperInfo yearlyDay(int month, int day, bool lunar = false)
{
    TAutoNotePaperInfo r;
    r.AutoKind = AutoKind::kYear;
    r.YearIsDay = true;
    r.YearMonths = month;
    r.YearDays = day;
    r.YearIsCnDate = lunar;
    return r;
}

TAutoNotePaperInfo yearlyLast(int month)
{
    TAutoNotePaperInfo r = yearlyDay(month, 0);
    r.YearIsDay = false;
    r.YearLastDay = true;
    return r;
}

TAutoNotePaperInfo yearlyNth(int month, int weekNo, int weekDay)
{
    TAutoNotePaperInfo r = yearlyDay(month, 0);
    r.YearIsDay = false;
    r.YearWeekNo = weekNo;
    r.YearWeekDay = weekDay;
    return r;
}

struct Case
{
    const char *name;
    TAutoNotePaperInfo rule;
    const char *lastDate; // nullptr: no mark
    const char *now;
    QStringList due;      // empty: none
    const char *mark;     // nullptr: skipped, the mark stays
    const char *begin = nullptr;
    const char *end = nullptr;
};

} // namespace

TEST(AutoNoteScheduleTest, EachRuleKindMakesItsDueDatesAndLeavesItsMark)
{
    const Case cases[] = {
        // Daily
        {"daily catches up every missed day", daily(1), "2026-12-14T15:00:00", "2026-12-17T08:00:00",
         {"2026-12-15", "2026-12-16", "2026-12-17"}, "2026-12-17"},
        {"daily interval not reached yet", daily(2), "2026-12-16T10:00:00", "2026-12-17T08:00:00", {}, "2026-12-16"},
        {"daily across the year change", daily(1), "2026-12-30", "2027-01-02T07:00:00",
         {"2026-12-31", "2027-01-01", "2027-01-02"}, "2027-01-02"},
        {"daily every 3 days over 29 February", daily(3), "2024-02-26", "2024-03-04T12:00:00",
         {"2024-02-29", "2024-03-03"}, "2024-03-03"},
        {"daily rule made now starts tomorrow", daily(1), "2026-12-17T09:00:00", "2026-12-17T23:00:00", {},
         "2026-12-17"},
        {"daily without a mark counts as made now", daily(1), nullptr, "2026-12-17T10:00:00", {}, "2026-12-17"},
        {"daily with a mark ahead is left alone", daily(1), "2026-12-20", "2026-12-17T10:00:00", {}, nullptr},
        {"daily range ended yesterday", daily(1), "2026-12-10", "2026-12-17T10:00:00", {}, nullptr, "2026-12-01",
         "2026-12-16T18:00:00"},
        {"daily range with one end unset runs", daily(1), "2026-12-16", "2026-12-17T10:00:00", {"2026-12-17"},
         "2026-12-17", "2026-12-01", nullptr},
        // Weekly
        {"weekly Sunday item comes first", weekly(1, "MS"), "2026-12-09T10:00:00", "2026-12-17T10:00:00",
         {"2026-12-20", "2026-12-14"}, "2026-12-14"},
        {"weekly rule made this week waits", weekly(1, "MS"), "2026-12-15T10:00:00", "2026-12-20T10:00:00", {},
         "2026-12-14"},
        {"weekly every 2 weeks across the year change", weekly(2, "TF"), "2026-12-22", "2027-01-05T08:00:00",
         {"2027-01-05", "2027-01-08"}, "2027-01-04"},
        {"weekly every 2 weeks, one week only", weekly(2, "TF"), "2026-12-22", "2026-12-30T08:00:00", {},
         "2026-12-21"},
        {"weekly catches up two missed weeks", weekly(1, "W"), "2026-11-30", "2026-12-17T08:00:00",
         {"2026-12-09", "2026-12-16"}, "2026-12-14"},
        {"weekly without days still moves on", weekly(1, ""), "2026-12-07", "2026-12-17T08:00:00", {}, "2026-12-14"},
        {"weekly range beginning mid-week leaves the week out", weekly(1, "F"), "2026-12-07",
         "2026-12-17T08:00:00", {}, nullptr, "2026-12-16", "2027-06-30"},
        // Monthly
        {"monthly day 31 skips short months", monthlyDay(1, 31), "2026-01-31", "2026-04-02T09:00:00",
         {"2026-03-31"}, "2026-04-30"},
        {"monthly catches up February and March", monthlyDay(1, 15), "2026-01-15", "2026-03-02T09:00:00",
         {"2026-02-15", "2026-03-15"}, "2026-03-15"},
        {"monthly last day of a leap February", monthlyLast(1), "2024-01-31", "2024-02-10T09:00:00",
         {"2024-02-29"}, "2024-02-29"},
        {"monthly last day of an ordinary February", monthlyLast(1), "2026-01-31", "2026-02-10T09:00:00",
         {"2026-02-28"}, "2026-02-28"},
        {"monthly last Friday", monthlyNth(1, 5, 6), "2026-11-27", "2026-12-01T09:00:00", {"2026-12-25"},
         "2026-12-25"},
        {"monthly second Monday every 2 months across the year change", monthlyNth(2, 2, 2), "2026-11-09",
         "2027-01-03T09:00:00", {"2027-01-11"}, "2027-01-11"},
        {"monthly rule made this month waits", monthlyDay(1, 20), "2026-12-03T10:00:00", "2026-12-17T10:00:00", {},
         "2026-12-01"},
        {"monthly day 0 makes nothing and moves on", monthlyDay(1, 0), "2026-11-15", "2026-12-17T09:00:00", {},
         "2026-12-01"},
        {"monthly week number out of range makes nothing", monthlyNth(1, 7, 2), "2026-11-15", "2026-12-17T09:00:00",
         {}, "2026-12-01"},
        // Yearly
        {"yearly first start in its month", yearlyDay(3, 10), "2026-03-10", "2027-03-02T09:00:00", {"2027-03-10"},
         "2027-03-10"},
        {"yearly later start in the same month", yearlyDay(3, 10), "2027-03-10", "2027-03-20T09:00:00", {},
         "2027-03-10"},
        {"yearly outside its month", yearlyDay(3, 10), "2026-03-10", "2027-04-01T09:00:00", {}, "2026-03-10"},
        {"yearly rule made in its month waits a year", yearlyDay(12, 24), "2026-12-02T10:00:00",
         "2026-12-17T10:00:00", {}, "2026-12-02T10:00:00"},
        {"yearly 29 February in an ordinary year", yearlyDay(2, 29), "2024-02-29", "2027-02-05T09:00:00", {},
         "2024-02-29"},
        {"yearly 29 February in a leap year", yearlyDay(2, 29), "2024-02-29", "2028-02-05T09:00:00",
         {"2028-02-29"}, "2028-02-29"},
        {"yearly last day of February", yearlyLast(2), "2027-02-28", "2028-02-01T09:00:00", {"2028-02-29"},
         "2028-02-29"},
        {"yearly fourth Thursday of November", yearlyNth(11, 4, 5), "2025-11-27", "2026-11-02T09:00:00",
         {"2026-11-26"}, "2026-11-26"},
        {"yearly range's last day counts as outside", yearlyDay(12, 20), "2025-12-20", "2026-12-17T10:00:00", {},
         nullptr, "2026-01-01", "2026-12-17"},
        // Yearly by the lunar calendar (lunar new year: 2026-02-17, 2027-02-06;
        // 2025 has a leap sixth month from 2025-07-25, its sixth month begins
        // 2025-06-25)
        {"lunar new year in the twelfth lunar month", yearlyDay(1, 1, true), "2026-02-17", "2027-02-01T09:00:00",
         {}, "2026-02-17"},
        {"lunar new year, first start in the first lunar month", yearlyDay(1, 1, true), "2026-02-17",
         "2027-02-10T09:00:00", {"2027-02-06"}, "2027-02-06"},
        {"lunar new year, later start in the same lunar month", yearlyDay(1, 1, true), "2027-02-06",
         "2027-02-20T09:00:00", {}, "2027-02-06"},
        {"lunar sixth month", yearlyDay(6, 1, true), "2024-07-10", "2025-07-01T09:00:00", {"2025-06-25"},
         "2025-06-25"},
        {"lunar leap sixth month makes nothing more", yearlyDay(6, 1, true), "2025-06-25", "2025-08-01T09:00:00",
         {}, "2025-06-25"},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAutoNotePaperInfo rule = c.rule;
        rule.LastDate = c.lastDate ? at(c.lastDate) : DT::kNoDate;
        const AutoNoteRun run = AutoNoteSchedule::run(rule, c.begin ? at(c.begin) : DT::kNoDate,
                                                      c.end ? at(c.end) : DT::kNoDate, at(c.now));
        QStringList due;
        for (TDateTime d : run.dueDates)
            due << text(d);
        EXPECT_EQ(due, c.due);
        EXPECT_EQ(run.skipped, c.mark == nullptr);
        if (c.mark) {
            EXPECT_EQ(text(run.mark), QString::fromLatin1(c.mark));
        }
    }
}

TEST(AutoNoteScheduleTest, CatchUpReachesBackOneYearAndKeepsThePhase)
{
    const TDateTime now = at("2026-12-17T10:00:00");
    const QDate earliest(2025, 12, 17);
    struct LongAbsence
    {
        const char *name;
        TAutoNotePaperInfo rule;
        int items;
    };
    const LongAbsence rules[] = {
        {"daily", daily(1), 365},
        // 2020-01-01 was a Wednesday: every due date stays one.
        {"every 7 days", daily(7), 52},
        // The week of 15 December 2025 begins after the limit; its Wednesday is
        // the day one year back.
        {"weekly", weekly(1, "W"), 53},
        {"monthly", monthlyDay(1, 10), 12},
        {"every 5 months", monthlyDay(5, 10), 2},
    };
    for (const LongAbsence &r : rules) {
        SCOPED_TRACE(r.name);
        TAutoNotePaperInfo rule = r.rule;
        rule.LastDate = at("2020-01-01");
        const AutoNoteRun run = AutoNoteSchedule::run(rule, DT::kNoDate, DT::kNoDate, now);
        ASSERT_EQ(run.dueDates.size(), r.items);
        EXPECT_GE(DT::toDate(run.dueDates.first()), earliest);
        EXPECT_LE(DT::toDate(run.dueDates.last()), QDate(2026, 12, 31));
        if (rule.AutoKind == AutoKind::kDay && rule.DayInv == 7) {
            for (TDateTime d : run.dueDates)
                EXPECT_EQ(DT::toDate(d).dayOfWeek(), Qt::Wednesday);
        }
        if (rule.AutoKind == AutoKind::kMonth && rule.MonthInv == 5) {
            // Every five months from January 2020 lands in these months.
            for (TDateTime d : run.dueDates)
                EXPECT_EQ((DT::toDate(d).year() * 12 + DT::toDate(d).month() - (2020 * 12 + 1)) % 5, 0);
        }
    }
}

TEST(AutoNoteScheduleTest, NthWeekdayOfMonth)
{
    struct Nth
    {
        int n, weekDay;
        const char *month, *expected;
    };
    const Nth cases[] = {
        {1, 1, "2026-11-20", "2026-11-01"}, // the 1st itself
        {4, 1, "2026-11-20", "2026-11-22"},
        {5, 1, "2026-11-20", "2026-11-29"}, // last Sunday, a fifth one
        {5, 7, "2026-02-03", "2026-02-28"}, // last Saturday is the last day
        {5, 2, "2026-02-03", "2026-02-23"}, // four Mondays only
        {2, 6, "2024-02-01", "2024-02-09"},
    };
    for (const Nth &c : cases)
        EXPECT_EQ(text(AutoNoteSchedule::GetNthWeekdayOfMonth(c.n, c.weekDay, at(c.month))),
                  QString::fromLatin1(c.expected))
            << c.n << "/" << c.weekDay << " " << c.month;
    EXPECT_TRUE(DT::isNoDate(AutoNoteSchedule::GetNthWeekdayOfMonth(0, 2, at("2026-11-20"))));
    EXPECT_TRUE(DT::isNoDate(AutoNoteSchedule::GetNthWeekdayOfMonth(1, 8, at("2026-11-20"))));
}

TEST(AutoNoteScheduleIntervalTest, AnIntervalBelowOneCountsAsOne)
{
    const TDateTime now = at("2024-05-20T10:00:00");
    const TDateTime mark = at("2024-02-01T00:00:00");
    const struct
    {
        const char *name;
        std::function<TAutoNotePaperInfo(int)> rule;
    } kinds[] = {
        {"daily", [](int n) { return daily(n); }},
        {"weekly", [](int n) { return weekly(n, "MF"); }},
        {"monthly", [](int n) { return monthlyDay(n, 10); }},
    };
    for (const auto &k : kinds) {
        TAutoNotePaperInfo one = k.rule(1);
        one.LastDate = mark;
        const AutoNoteRun expected = AutoNoteSchedule::run(one, 0, 0, now);
        ASSERT_FALSE(expected.dueDates.isEmpty()) << k.name;
        for (int interval : {0, -3}) {
            TAutoNotePaperInfo r = k.rule(interval);
            r.LastDate = mark;
            const AutoNoteRun run = AutoNoteSchedule::run(r, 0, 0, now);
            EXPECT_EQ(run.skipped, expected.skipped) << k.name << " " << interval;
            EXPECT_EQ(run.dueDates, expected.dueDates) << k.name << " " << interval;
            EXPECT_EQ(run.mark, expected.mark) << k.name << " " << interval;
        }
    }
}
