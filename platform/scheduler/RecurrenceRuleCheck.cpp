#include "RecurrenceRuleCheck.h"

#include "IcalRuleParts.h"

#include <QDate>

#include <cstdlib>

namespace {

template <std::size_t N>
bool allWithin(const short (&values)[N], int lowest, int highest, bool negativeToo)
{
    for (int i = 0; i < IcalUsedEntries(values); ++i) {
        const int value = negativeToo ? std::abs(values[i]) : values[i];
        if (value < lowest || value > highest)
            return false;
    }
    return true;
}

// Some month of the rule holds one of its days: 30 February never comes.
bool someMonthHoldsADay(const icalrecurrencetype &r)
{
    const int months = IcalUsedEntries(r.by_month);
    const int days = IcalUsedEntries(r.by_month_day);
    if (days == 0)
        return true;
    for (int m = 0; m < (months == 0 ? 12 : months); ++m) {
        // The longest such month: February of a leap year.
        const int length = QDate(2000, months == 0 ? m + 1 : r.by_month[m], 1).daysInMonth();
        for (int d = 0; d < days; ++d) {
            if (std::abs(r.by_month_day[d]) <= length)
                return true;
        }
    }
    return false;
}

// Weekdays in a daily or weekly rule carry no number; in a monthly rule (or a
// yearly one within months) at most the fifth, in a yearly one the 53rd.
bool weekdaysFit(const icalrecurrencetype &r)
{
    int most = 0;
    if (r.freq == ICAL_MONTHLY_RECURRENCE || (r.freq == ICAL_YEARLY_RECURRENCE && IcalUsedEntries(r.by_month)))
        most = 5;
    else if (r.freq == ICAL_YEARLY_RECURRENCE)
        most = 53;
    for (int i = 0; i < IcalUsedEntries(r.by_day); ++i) {
        const int position = std::abs(icalrecurrencetype_day_position(r.by_day[i]));
        const int weekday = icalrecurrencetype_day_day_of_week(r.by_day[i]);
        if (position > most || weekday < ICAL_SUNDAY_WEEKDAY || weekday > ICAL_SATURDAY_WEEKDAY)
            return false;
    }
    return true;
}

} // namespace

QString RecurrenceRuleCheck::failure(const QString &rule)
{
    if (rule.size() > kMaxRuleLength)
        return QStringLiteral("rule too long");
    icalerrno = ICAL_NO_ERROR;
    const QByteArray text = rule.trimmed().toUtf8();
    const icalrecurrencetype r = icalrecurrencetype_from_string(text.constData());
    if (icalerrno != ICAL_NO_ERROR || r.freq == ICAL_NO_RECURRENCE)
        return QStringLiteral("unreadable rule");
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE:
        break;
    default:
        return QStringLiteral("repeats more often than daily");
    }
    if (r.rscale || IcalUsedEntries(r.by_second) || IcalUsedEntries(r.by_minute) || IcalUsedEntries(r.by_hour)
        || IcalUsedEntries(r.by_year_day) || IcalUsedEntries(r.by_week_no))
        return QStringLiteral("rule part a calendar item never takes");
    if (r.interval < 1 || r.count < 0)
        return QStringLiteral("interval or count out of range");
    if (!allWithin(r.by_month, 1, 12, false) || !allWithin(r.by_month_day, 1, 31, true)
        || !allWithin(r.by_set_pos, 1, 366, true) || !weekdaysFit(r))
        return QStringLiteral("value out of range");
    if (!someMonthHoldsADay(r))
        return QStringLiteral("no month holds the days of the rule");
    return QString();
}
