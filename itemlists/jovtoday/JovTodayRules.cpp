/*
 * Turns a review kind into the dates to load, a deadline into its words, and a row's status and
 * dates into its text style. Dates are day counts with the time as the fraction, so periods are
 * built from calendar dates and closed at the last millisecond of their last day. The clock is not
 * read here: callers pass now, and the same input gives the same result.
 */
#include "JovTodayRules.h"

#include <algorithm>
#include <iterator>

namespace JovTodayRules {

namespace {

const double kLastMSec = 1.0 / DateTimeUtils::kMSecsPerDay;

// 23:59:59.999 of the day of value.
TDateTime endOf(TDateTime day)
{
    return DateTimeUtils::dateOf(day) + 1.0 - kLastMSec;
}

ReviewPeriod between(const QDate &first, const QDate &last)
{
    return {true, false, DateTimeUtils::fromDate(first), endOf(DateTimeUtils::fromDate(last))};
}

ReviewPeriod monthOf(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    // The day before the first of the next month, whatever the month's length: for February 2024
    // that is 1 March less one day, 29 February.
    return between(first, first.addMonths(1).addDays(-1));
}

ReviewPeriod weekOf(const QDate &day)
{
    // Weeks run Monday to Sunday.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    return between(monday, monday.addDays(6));
}

bool isSet(TDateTime value)
{
    return value > 0;
}

} // namespace

bool ReviewPeriodOf(int kind, TDateTime now, ReviewPeriod &period)
{
    const QDate today = DateTimeUtils::toDate(now);
    const int year = today.year();
    switch (kind) {
    case 1:
        period = {false, false, 0, 0};
        return true;
    case 2:
        period = between(today, today);
        return true;
    case 3:
        period = {true, false, DateTimeUtils::fromDate(today.addDays(1)), DateTimeUtils::addDays(now, 6)};
        return true;
    case 4:
        period = weekOf(today);
        return true;
    case 5:
        period = weekOf(today.addDays(-7));
        return true;
    case 6:
        period = monthOf(today);
        return true;
    case 7:
        period = monthOf(today.addMonths(-1));
        return true;
    case 8:
    case 9:
    case 10:
    case 11: {
        // Kind 10 gives month 1 + 2 * 3 = 7, so the period runs from 1 July to 30 September.
        const QDate first(year, 1 + (kind - 8) * 3, 1);
        period = between(first, first.addMonths(3).addDays(-1));
        return true;
    }
    case 12:
        period = between(QDate(year, 1, 1), QDate(year, 12, 31));
        return true;
    case 14:
        period = {false, true, 0, 0};
        return true;
    // Kind 13 ends here too. period is left as it was.
    default:
        return false;
    }
}

QString DeadlineText(TDateTime deadline, int status, TDateTime now)
{
    // The order decides: a completed item without a deadline reads 无截止日期, and a completed one past
    // its deadline reads 已完成, not 已过期.
    if (!isSet(deadline))
        return QStringLiteral("无截止日期");
    if (status == 4)
        return QStringLiteral("已完成");
    const TDateTime today = DateTimeUtils::dateOf(now);
    const TDateTime day = DateTimeUtils::dateOf(deadline);
    if (day < today)
        return QStringLiteral("已过期");
    const int days = DateTimeUtils::daysBetween(today, day);
    if (days != 0)
        return QStringLiteral("%1天").arg(days);
    return QStringLiteral("今天");
}

Colours Colours::fromSettings(const TSysSet &settings)
{
    Colours colours;
    // In the order of the status codes, since RowStyle indexes by status: Complete is at 4.
    const TColor byStatus[] = {settings.NoBegin(), settings.Doing(),    settings.Paus(),
                               settings.Wait(),    settings.Complete(), settings.GiveUp()};
    std::copy(std::begin(byStatus), std::end(byStatus), colours.byStatus);
    colours.overdue = settings.OutTimeTask();
    colours.strikeCompleted = settings.JovTodayULine();
    colours.overdueByIntend = settings.OutTimeIntendDT();
    colours.overdueByEnd = settings.OutTimeCompleteDT();
    return colours;
}

TextStyle RowStyle(int status, TDateTime intend, TDateTime end, bool selected, TDateTime now, const Colours &colours)
{
    TextStyle style;
    // Set before the return for selected rows, which keep the strike-through but leave their
    // colour to the grid.
    style.strikeOut = status == 4 && colours.strikeCompleted;
    if (selected)
        return style;
    if (status >= 0 && status <= 5) {
        style.ownColour = true;
        style.colour = colours.byStatus[status];
    }
    if (status == 4 || status == 5)
        return style;
    // Compares moments, not days: a deadline of 09:00 today is overdue at 10:00, while
    // DeadlineText still says 今天. Overdue replaces the status colour.
    const auto overdue = [&](bool rule, TDateTime value) {
        if (rule && isSet(value) && value < now) {
            style.ownColour = true;
            style.colour = colours.overdue;
        }
    };
    overdue(colours.overdueByIntend, intend);
    overdue(colours.overdueByEnd, end);
    return style;
}

} // namespace JovTodayRules
