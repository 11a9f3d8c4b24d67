#include "items/AutoNoteSchedule.h"

#include "LunarCalendar.h"

#include <QDate>

namespace {

using DT = DateTimeUtils;

bool isRealDate(TDateTime value)
{
    return DT::dateOf(value) > 0;
}

QDate dateOf(TDateTime value)
{
    return DT::toDate(value);
}

TDateTime fromDate(const QDate &date)
{
    return DT::fromDate(date);
}

int monthIndex(const QDate &date)
{
    return date.year() * 12 + date.month();
}

// The n-th or last occurrence of a week day (1 Sunday .. 7 Saturday) between
// first and last, which span one month; invalid for n or weekDay out of range.
QDate nthWeekdayIn(const QDate &first, const QDate &last, int n, int weekDay)
{
    if (n < 1 || n > 5 || weekDay < 1 || weekDay > 7)
        return {};
    const int qtDay = weekDay == 1 ? 7 : weekDay - 1; // Qt: Monday 1 .. Sunday 7
    if (n == 5)
        return last.addDays(-((last.dayOfWeek() - qtDay + 7) % 7));
    return first.addDays((qtDay - first.dayOfWeek() + 7) % 7 + 7 * (n - 1));
}

// The due day of a month-shaped period [first, last] by the form of a
// monthly or yearly rule: day n, the last day, or the n-th week day. Invalid
// when the form names no day of that period.
QDate dueDayIn(const QDate &first, const QDate &last, bool isDay, int day, bool lastDay, int weekNo, int weekDay)
{
    if (isDay) {
        const int length = int(first.daysTo(last)) + 1;
        return day >= 1 && day <= length ? first.addDays(day - 1) : QDate();
    }
    if (lastDay)
        return last;
    return nthWeekdayIn(first, last, weekNo, weekDay);
}

// An interval below one (a rule stored before the editors kept it at one or
// above) counts as one, rather than leaving the rule dead.
int intervalOf(int stored)
{
    return stored < 1 ? 1 : stored;
}

// Moves a mark forward by whole steps while it lies before the earliest
// point catch-up may reach, keeping the rule's phase.
qint64 stepsToSkip(qint64 behind, qint64 step)
{
    return behind > 0 && step > 0 ? behind / step : 0;
}

void runDaily(const TAutoNotePaperInfo &rule, const QDate &today, QDate &mark, QList<TDateTime> &due)
{
    const int step = intervalOf(rule.DayInv);
    mark = mark.addDays(step * stepsToSkip(mark.daysTo(today.addYears(-AutoNoteSchedule::kCatchUpYears)), step));
    while (mark <= today && mark.daysTo(today) >= step) {
        mark = mark.addDays(step);
        due << fromDate(mark);
    }
}

void runWeekly(const TAutoNotePaperInfo &rule, const QDate &thisMonday, QDate &mark, QList<TDateTime> &due)
{
    const int weeks = intervalOf(rule.WeekInv);
    const int step = weeks * 7;
    mark = mark.addDays(
        step * stepsToSkip(mark.daysTo(thisMonday.addYears(-AutoNoteSchedule::kCatchUpYears)), step));
    // The days of a generated week, in the order their items are made:
    // Sunday first, then Monday to Saturday.
    const std::pair<bool, int> days[] = {{rule.Sun, 6},   {rule.Mon, 0},    {rule.Tues, 1}, {rule.Wed, 2},
                                         {rule.Thurs, 3}, {rule.Friday, 4}, {rule.Sat, 5}};
    while (mark <= thisMonday && mark.daysTo(thisMonday) / 7 >= weeks) {
        mark = mark.addDays(step);
        for (const auto &[selected, offset] : days)
            if (selected)
                due << fromDate(mark.addDays(offset));
    }
}

void runMonthly(const TAutoNotePaperInfo &rule, const QDate &thisFirst, QDate &mark, QList<TDateTime> &due)
{
    const int step = intervalOf(rule.MonthInv);
    const qint64 behind = monthIndex(thisFirst) - 12 * AutoNoteSchedule::kCatchUpYears - monthIndex(mark);
    mark = mark.addMonths(int(step * stepsToSkip(behind, step)));
    while (mark <= thisFirst && monthIndex(thisFirst) - monthIndex(mark) >= step) {
        // Same day number, clamped to the target month; the due day is
        // always taken from that month's first.
        mark = mark.addMonths(step);
        const QDate first(mark.year(), mark.month(), 1);
        const QDate last = first.addDays(first.daysInMonth() - 1);
        const QDate day = dueDayIn(first, last, rule.MonthIsDay, rule.MonthDays, rule.MonthLastDay,
                                   rule.MonthWeekNo, rule.MonthWeekDay);
        if (day.isValid()) {
            mark = day;
            due << fromDate(day);
        }
    }
}

// The month a yearly rule looks at today: the solar month, or the lunar month
// for rules by the Chinese calendar (none in a leap month, so one item per
// lunar year, and none outside the calendar's years).
bool currentYearlyMonth(const TAutoNotePaperInfo &rule, const QDate &today, int &month, QDate &first, QDate &last)
{
    if (!rule.YearIsCnDate) {
        month = today.month();
        first = QDate(today.year(), today.month(), 1);
        last = first.addDays(first.daysInMonth() - 1);
        return true;
    }
    const int lunar = LunarCalendar::GetLunarDate(fromDate(today));
    if (lunar <= 0)
        return false;
    month = lunar / 100;
    first = today.addDays(-(lunar % 100 - 1));
    last = first.addDays(LunarCalendar::lunarMonthDays(fromDate(today)) - 1);
    return true;
}

} // namespace

AutoNoteRun AutoNoteSchedule::run(const TAutoNotePaperInfo &rule, TDateTime beginDT, TDateTime endDT, TDateTime now)
{
    AutoNoteRun result;
    const QDate today = dateOf(now);
    // A rule without a mark counts as made now: nothing for the past.
    const TDateTime lastDate = isRealDate(rule.LastDate) ? rule.LastDate : now;

    TDateTime reference = 0;
    TDateTime mark = 0;
    switch (rule.AutoKind) {
    case AutoKind::kDay:
        reference = fromDate(today);
        mark = DT::dateOf(lastDate);
        break;
    case AutoKind::kWeek:
        reference = fromDate(today.addDays(1 - today.dayOfWeek()));
        mark = fromDate(dateOf(lastDate).addDays(1 - dateOf(lastDate).dayOfWeek()));
        break;
    case AutoKind::kMonth:
        reference = fromDate(QDate(today.year(), today.month(), 1));
        mark = fromDate(QDate(dateOf(lastDate).year(), dateOf(lastDate).month(), 1));
        break;
    case AutoKind::kYear:
        reference = now;
        mark = lastDate;
        break;
    default:
        return result;
    }

    if (isRealDate(beginDT) && isRealDate(endDT)
        && (reference < DT::dateOf(beginDT) || reference > DT::dateOf(endDT)))
        return result;
    if (reference < mark)
        return result;
    result.skipped = false;

    if (rule.AutoKind == AutoKind::kYear) {
        result.mark = mark;
        int month = 0;
        QDate first;
        QDate last;
        if (!currentYearlyMonth(rule, today, month, first, last) || month != rule.YearMonths)
            return result;
        // One item per month of the rule: none when the mark lies in it.
        const QDate marked = dateOf(mark);
        if (marked >= first && marked <= last)
            return result;
        const QDate day = dueDayIn(first, last, rule.YearIsDay, rule.YearDays, rule.YearLastDay, rule.YearWeekNo,
                                   rule.YearWeekDay);
        if (day.isValid()) {
            result.mark = fromDate(day);
            result.dueDates << result.mark;
        }
        return result;
    }

    QDate at = dateOf(mark);
    const QDate ref = dateOf(reference);
    if (rule.AutoKind == AutoKind::kDay)
        runDaily(rule, ref, at, result.dueDates);
    else if (rule.AutoKind == AutoKind::kWeek)
        runWeekly(rule, ref, at, result.dueDates);
    else
        runMonthly(rule, ref, at, result.dueDates);
    result.mark = fromDate(at);
    return result;
}

TDateTime AutoNoteSchedule::GetNthWeekdayOfMonth(int n, int weekDay, TDateTime anyDateOfMonth)
{
    const QDate date = dateOf(anyDateOfMonth);
    const QDate first(date.year(), date.month(), 1);
    const QDate day = nthWeekdayIn(first, first.addDays(first.daysInMonth() - 1), n, weekDay);
    return day.isValid() ? fromDate(day) : DT::kNoDate;
}
