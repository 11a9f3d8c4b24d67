/*
 * Translates between the recurrence dialog's fields and RRULE text. Writing builds the text part
 * by part from the fields; reading lets libical parse it, then turns down whatever the fields
 * cannot hold. Reading fills a local pattern that begins with the start date's defaults, and
 * copies it to the caller only once every check has passed, so the helpers may leave it half
 * filled when they fail.
 */
#include "RecurrencePattern.h"

#include "IcalRuleParts.h"

#include <QStringList>

namespace {

// RRULE day names, Monday first as Qt::DayOfWeek counts.
const char *const kDayNames[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// Takes 1 to 7 only; the value indexes the table unchecked.
QString dayName(int qtDay)
{
    return QLatin1String(kDayNames[qtDay - 1]);
}

// libical counts Sunday as 1.
int qtDayOf(icalrecurrencetype_weekday day)
{
    // Monday is 2 in libical and becomes 1, Saturday 7 becomes 6; Sunday has to be moved from the
    // front to 7.
    return day == ICAL_SUNDAY_WEEKDAY ? Qt::Sunday : static_cast<int>(day) - 1;
}

template <std::size_t N>
int used(const short (&values)[N])
{
    return IcalUsedEntries(values);
}

bool nthWeekdayFrom(const icalrecurrencetype &r, RecurrencePattern &p)
{
    // The number can stand in either place: BYDAY=2TU and BYDAY=TU;BYSETPOS=2 both give 2, and
    // toRule writes the first form. A rule with both is refused.
    int position = icalrecurrencetype_day_position(r.by_day[0]);
    if (used(r.by_set_pos) == 1) {
        if (position != 0)
            return false;
        position = r.by_set_pos[0];
    } else if (used(r.by_set_pos) > 1) {
        return false;
    }
    // 0 would mean every such weekday of the month, which the dialog has no field for; a fifth
    // weekday or one before the last is refused too.
    if (position == 0 || position < -1 || position > 4)
        return false;
    p.dayMode = RecurrencePattern::DayMode::NthWeekday;
    p.weekOfMonth = position;
    p.weekday = qtDayOf(icalrecurrencetype_day_day_of_week(r.by_day[0]));
    return true;
}

bool monthDayFrom(const icalrecurrencetype &r, RecurrencePattern &p)
{
    if (used(r.by_day) > 1 || used(r.by_month_day) > 1 || (used(r.by_day) == 1 && used(r.by_month_day) == 1))
        return false;
    if (used(r.by_day) == 1)
        return nthWeekdayFrom(r, p);
    if (used(r.by_set_pos) > 0)
        return false;
    // Without BYMONTHDAY the day set by defaultFor stays. Days counted from the month's end, such
    // as -1, are refused.
    if (used(r.by_month_day) == 1) {
        if (r.by_month_day[0] < 1 || r.by_month_day[0] > 31)
            return false;
        p.dayOfMonth = r.by_month_day[0];
    }
    p.dayMode = RecurrencePattern::DayMode::DayOfMonth;
    return true;
}

} // namespace

RecurrencePattern RecurrencePattern::defaultFor(const QDate &start)
{
    RecurrencePattern p;
    const QDate day = start.isValid() ? start : QDate(2000, 1, 1);
    p.weekdays = weekdayBit(day.dayOfWeek());
    p.dayOfMonth = day.day();
    p.month = day.month();
    p.weekday = day.dayOfWeek();
    // Day 15 gives 14 / 7 + 1 = 3. Days 29 to 31 would give 5, which weekOfMonth does not allow,
    // so they become 4.
    p.weekOfMonth = qMin((day.day() - 1) / 7 + 1, 4);
    p.until = day;
    return p;
}

QString RecurrencePattern::toRule() const
{
    // Indexed by the enum's value, so the order must match Frequency.
    static const char *const kFrequencies[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    QStringList parts{QStringLiteral("FREQ=") + QLatin1String(kFrequencies[static_cast<int>(frequency)])};
    if (interval > 1)
        parts.append(QStringLiteral("INTERVAL=%1").arg(interval));
    switch (frequency) {
    case Frequency::Daily:
        break;
    case Frequency::Weekly: {
        QStringList days;
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            if (weekdays & weekdayBit(day))
                days.append(dayName(day));
        }
        // With no weekday set BYDAY is left out, and fromRule then reads the start's weekday.
        if (!days.isEmpty())
            parts.append(QStringLiteral("BYDAY=") + days.join(QLatin1Char(',')));
        break;
    }
    case Frequency::Monthly:
    case Frequency::Yearly:
        if (frequency == Frequency::Yearly)
            parts.append(QStringLiteral("BYMONTH=%1").arg(month));
        if (dayMode == DayMode::DayOfMonth)
            parts.append(QStringLiteral("BYMONTHDAY=%1").arg(dayOfMonth));
        else
            parts.append(QStringLiteral("BYDAY=%1%2").arg(weekOfMonth).arg(dayName(weekday)));
        break;
    }
    if (range == Range::Count)
        parts.append(QStringLiteral("COUNT=%1").arg(count));
    else if (range == Range::Until)
        parts.append(QStringLiteral("UNTIL=") + until.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T235959"));
    return parts.join(QLatin1Char(';'));
}

bool RecurrencePattern::fromRule(const QString &rule, const QDate &start, RecurrencePattern &pattern)
{
    // libical sets this on an error but does not clear it on success, so an old error would make a
    // good rule look unreadable.
    icalerrno = ICAL_NO_ERROR;
    const QByteArray text = rule.trimmed().toUtf8();
    const icalrecurrencetype r = icalrecurrencetype_from_string(text.constData());
    if (icalerrno != ICAL_NO_ERROR || r.rscale)
        return false;
    if (used(r.by_second) || used(r.by_minute) || used(r.by_hour) || used(r.by_year_day) || used(r.by_week_no))
        return false;

    RecurrencePattern p = defaultFor(start);
    p.interval = qMax(1, static_cast<int>(r.interval));
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (used(r.by_day) || used(r.by_month_day) || used(r.by_month) || used(r.by_set_pos))
            return false;
        p.frequency = Frequency::Daily;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        if (used(r.by_month_day) || used(r.by_month) || used(r.by_set_pos))
            return false;
        p.frequency = Frequency::Weekly;
        // The start's weekday must go first: with a Wednesday start, BYDAY=MO,FR has to give 1 +
        // 16 = 17, not 21.
        if (used(r.by_day))
            p.weekdays = 0;
        for (int i = 0; i < used(r.by_day); ++i) {
            // A numbered weekday such as 2MO has no meaning in a weekly rule.
            if (icalrecurrencetype_day_position(r.by_day[i]) != 0)
                return false;
            p.weekdays |= weekdayBit(qtDayOf(icalrecurrencetype_day_day_of_week(r.by_day[i])));
        }
        break;
    case ICAL_MONTHLY_RECURRENCE:
        if (used(r.by_month) || !monthDayFrom(r, p))
            return false;
        p.frequency = Frequency::Monthly;
        break;
    case ICAL_YEARLY_RECURRENCE:
        if (used(r.by_month) > 1 || !monthDayFrom(r, p))
            return false;
        if (used(r.by_month) == 1)
            p.month = r.by_month[0];
        p.frequency = Frequency::Yearly;
        break;
    default:
        return false;
    }
    if (r.count > 0) {
        p.range = Range::Count;
        p.count = r.count;
    } else if (!icaltime_is_null_time(r.until)) {
        p.range = Range::Until;
        // Only the date is kept; toRule writes the end of that day whatever time the rule had.
        p.until = QDate(r.until.year, r.until.month, r.until.day);
    } else {
        p.range = Range::NoEnd;
    }
    pattern = p;
    return true;
}
