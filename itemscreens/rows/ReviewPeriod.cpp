/*
 * Works out the first and last moment of each review from the current date, and names the reviews.
 * The helpers turn calendar days into a range that runs from midnight of the first day to the last
 * millisecond of the last. Reviews without a period leave byPeriod false and differ by the all
 * flag alone.
 */
#include "ReviewPeriod.h"

namespace {

const TDateTime kLastMoment = DateTimeUtils::encodeTime(23, 59, 59, 999);

// Both days are included: for one single day the range runs from 00:00:00.000 to 23:59:59.999.
ReviewRange period(const QDate &first, const QDate &last)
{
    ReviewRange range;
    range.load = true;
    range.byPeriod = true;
    range.start = DateTimeUtils::fromDate(first);
    range.end = DateTimeUtils::fromDate(last) + kLastMoment;
    return range;
}

ReviewRange weekOf(const QDate &day)
{
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday (3) goes back 2 days and a Sunday 6.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return period(monday, monday.addDays(6));
}

ReviewRange monthOf(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    // Going to the next month's first day and one day back finds the month's length, leap years
    // included.
    return period(first, first.addMonths(1).addDays(-1));
}

ReviewRange quarter(int year, int firstMonth)
{
    const QDate first(year, firstMonth, 1);
    return period(first, first.addMonths(3).addDays(-1));
}

} // namespace

ReviewRange ReviewPeriod::rangeOf(int kind, const QDateTime &now)
{
    const QDate today = now.date();
    switch (kind) {
    case Pending: {
        ReviewRange range;
        range.load = true;
        return range;
    }
    case Today:
        return period(today, today);
    case NextSevenDays: {
        ReviewRange range = period(today.addDays(1), today.addDays(6));
        range.end = DateTimeUtils::fromDate(today.addDays(6)) + DateTimeUtils::fromTime(now.time());
        return range;
    }
    case ThisWeek:
        return weekOf(today);
    case LastWeek:
        return weekOf(today.addDays(-7));
    case ThisMonth:
        return monthOf(today);
    case LastMonth:
        // addMonths clamps the day, so 31 March gives the end of February and still lands in the
        // month before.
        return monthOf(today.addMonths(-1));
    case FirstQuarter:
        return quarter(today.year(), 1);
    case SecondQuarter:
        return quarter(today.year(), 4);
    case ThirdQuarter:
        return quarter(today.year(), 7);
    case FourthQuarter:
        return quarter(today.year(), 10);
    case ThisYear:
        return period(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    case All: {
        ReviewRange range;
        range.load = true;
        range.all = true;
        return range;
    }
    default:
        return {};
    }
}

// The bounds are taken as given, without widening the end to the end of its day.
ReviewRange ReviewPeriod::chosen(TDateTime start, TDateTime end)
{
    ReviewRange range;
    range.load = true;
    range.byPeriod = true;
    range.start = start;
    range.end = end;
    return range;
}

QString ReviewPeriod::caption(int kind)
{
    static const char *const kCaptions[] = {
        "待处理事务", "今日处理的事务", "随后七天", "本周处理的事务", "上一周处理的事务",
        "本月处理的事务", "上一月处理的事务", "第一季度处理的事务", "第二季度处理的事务",
        "第三季度处理的事务", "第四季度处理的事务", "本年处理的事务", "特定时间处理的事务",
        "所有处理的事务"};
    // Kinds start at 1 and the table at 0. The captions must stay in the order of Kind, since kind
    // - 1 picks one: ThisWeek, 4, reads entry 3.
    if (kind < Pending || kind > All)
        return QString();
    return QString::fromUtf8(kCaptions[kind - 1]);
}
