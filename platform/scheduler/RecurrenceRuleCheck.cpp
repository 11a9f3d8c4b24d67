#include "RecurrenceRuleCheck.h"

#include "IcalRuleParts.h"

#include <QList>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// The Gregorian calendar repeats every 400 years: 4800 months, 20871 weeks.
constexpr int kCycleYears = 400;
constexpr int kCycleMonths = kCycleYears * 12;
constexpr int kCycleWeeks = 20871;

struct CycleMonth
{
    quint8 month;        // 1..12
    quint8 length;       // 28..31
    quint8 firstWeekday; // 1 Monday .. 7 Sunday
};

const std::vector<CycleMonth> &cycleMonths()
{
    static const std::vector<CycleMonth> months = [] {
        std::vector<CycleMonth> list;
        list.reserve(kCycleMonths);
        for (QDate first(2000, 1, 1); list.size() < kCycleMonths; first = first.addMonths(1))
            list.push_back({quint8(first.month()), quint8(first.daysInMonth()), quint8(first.dayOfWeek())});
        return list;
    }();
    return months;
}

// Each kind of month the cycle holds once: number, length, first weekday.
const std::vector<CycleMonth> &monthKinds()
{
    static const std::vector<CycleMonth> kinds = [] {
        std::vector<CycleMonth> list;
        for (const CycleMonth &m : cycleMonths()) {
            if (std::none_of(list.cbegin(), list.cend(), [&](const CycleMonth &k) {
                    return k.month == m.month && k.length == m.length && k.firstWeekday == m.firstWeekday;
                }))
                list.push_back(m);
        }
        return list;
    }();
    return kinds;
}

// The month of each day of each week of the cycle, weeks from Monday.
const std::vector<std::array<quint8, 7>> &cycleWeeks()
{
    static const std::vector<std::array<quint8, 7>> weeks = [] {
        std::vector<std::array<quint8, 7>> list(kCycleWeeks);
        const std::vector<CycleMonth> &months = cycleMonths();
        // Monday 3 January 2000 on, through the months of the cycle.
        std::size_t month = 0;
        int day = 3;
        for (auto &week : list) {
            for (quint8 &weekMonth : week) {
                weekMonth = months[month].month;
                if (++day > months[month].length) {
                    day = 1;
                    month = (month + 1) % months.size();
                }
            }
        }
        return list;
    }();
    return weeks;
}

struct Weekday
{
    int position; // 0 for every such weekday of the period
    int day;      // 1 Monday .. 7 Sunday
};

// A rule as the check walks it, with what the series' start gives it.
struct Walk
{
    icalrecurrencetype_frequency frequency = ICAL_NO_RECURRENCE;
    int interval = 1;
    quint16 months = 0; // bit m for month m; 0 when the rule names none
    QList<int> monthDays;
    QList<Weekday> weekdays;
    QList<int> setPositions;
    int startDay = 0;
    int startMonth = 0;
    int startWeekday = 0;
    // Where the series' start lies in the cycle; -1 when it is not known.
    int startYearIndex = -1;
    int startMonthIndex = -1;
    int startWeekIndex = -1;

    bool monthAllowed(int month) const { return months == 0 || (months & (1u << month)); }

    // The days of one month the rule picks before set positions.
    int daysIn(const CycleMonth &m, bool startDayOnly) const
    {
        if (monthDays.isEmpty() && weekdays.isEmpty())
            return !startDayOnly || startDay <= m.length ? 1 : 0;
        int n = 0;
        for (int d = 1; d <= m.length; ++d) {
            if (!monthDays.isEmpty()
                && std::none_of(monthDays.cbegin(), monthDays.cend(),
                                [&](int v) { return v > 0 ? d == v : d == m.length + 1 + v; }))
                continue;
            const int weekday = (m.firstWeekday - 1 + d - 1) % 7 + 1;
            if (!weekdays.isEmpty() && std::none_of(weekdays.cbegin(), weekdays.cend(), [&](const Weekday &w) {
                    if (w.day != weekday)
                        return false;
                    if (w.position > 0)
                        return (d - 1) / 7 + 1 == w.position;
                    return w.position == 0 || (m.length - d) / 7 + 1 == -w.position;
                }))
                continue;
            ++n;
        }
        return n;
    }

    // The days of one year the rule picks from its weekdays alone (no months
    // and no days of the month given): every such weekday, or the n-th.
    int weekdaysInYear(const CycleMonth &january, bool leap) const
    {
        int n = 0;
        for (int day = 1; day <= 7; ++day) {
            // 53 of the weekdays the year begins with (two in a leap year).
            const int after = (day - january.firstWeekday + 7) % 7;
            const int count = after < (leap ? 2 : 1) ? 53 : 52;
            QList<int> picked;
            for (const Weekday &w : weekdays) {
                if (w.day != day)
                    continue;
                if (w.position == 0) {
                    picked = {0};
                    break;
                }
                const int index = w.position > 0 ? w.position : count + 1 + w.position;
                if (index >= 1 && index <= count && !picked.contains(index))
                    picked.append(index);
            }
            n += picked == QList<int>{0} ? count : int(picked.size());
        }
        return n;
    }

    bool yields(int days) const
    {
        if (setPositions.isEmpty())
            return days > 0;
        return std::any_of(setPositions.cbegin(), setPositions.cend(), [&](int p) { return std::abs(p) <= days; });
    }
};

// The longest run of periods without an occurrence, summed by weight, that
// a walk at the rule's interval through a cycle of periods meets from the
// period of startIndex, or from any when it is -1; kNever when such a walk
// never meets one, for libical then searches on for some 600 years. Of a
// run, no more periods count than a walk visits in that time: at a long
// interval a few visits end it.
constexpr int kNever = 1 << 30;

template <typename Yields, typename Weight>
int longestEmptyRun(int length, int interval, int startIndex, Yields yields, Weight weight)
{
    const int step = interval % length;
    const int orbits = std::gcd(length, step == 0 ? length : step);
    const int orbitLength = length / orbits;
    const int visits = (length * 3 / 2) / interval + 1;
    int longest = 0;
    // With a known start only the periods it reaches count.
    const int firstOrbit = startIndex < 0 ? 0 : startIndex % orbits;
    const int lastOrbit = startIndex < 0 ? orbits - 1 : firstOrbit;
    for (int first = firstOrbit; first <= lastOrbit; ++first) {
        bool met = false;
        int run = 0;
        int runLength = 0;
        // Twice round, for the runs that go past where the walk began.
        for (int k = 0, i = first; k < 2 * orbitLength; ++k, i = (i + step) % length) {
            if (yields(i)) {
                met = true;
                run = 0;
                runLength = 0;
            } else if (runLength < visits) {
                run += weight(i);
                ++runLength;
                longest = std::max(longest, run);
            }
        }
        if (!met)
            return kNever;
    }
    return longest;
}

// The days the rule picks in each kind of month: a month's count depends
// only on its number, length and first weekday.
class MonthCounts
{
public:
    explicit MonthCounts(const Walk &walk)
        : m_walk(walk)
    {
        m_counts.fill(-1);
    }

    int operator()(const CycleMonth &m)
    {
        int &count = m_counts[((m.month - 1) * 4 + (m.length - 28)) * 7 + m.firstWeekday - 1];
        if (count < 0)
            count = m_walk.daysIn(m, m_walk.frequency != ICAL_DAILY_RECURRENCE);
        return count;
    }

private:
    const Walk &m_walk;
    std::array<int, 12 * 4 * 7> m_counts;
};

// Whether the rule goes too long without an occurrence.
bool emptyTooLong(const Walk &w)
{
    const std::vector<CycleMonth> &months = cycleMonths();
    MonthCounts countOf(w);
    // A rule that finds a day in every month it names needs no walk, unless
    // its interval may skip those months.
    const auto everyMonthYields = [&] {
        return std::all_of(monthKinds().cbegin(), monthKinds().cend(),
                           [&](const CycleMonth &m) { return !w.monthAllowed(m.month) || w.yields(countOf(m)); });
    };
    switch (w.frequency) {
    case ICAL_DAILY_RECURRENCE: {
        if ((w.months == 0 && w.monthDays.isEmpty()) || everyMonthYields())
            return false;
        return longestEmptyRun(
                   kCycleMonths, 1, w.startMonthIndex,
                   [&](int i) { return w.monthAllowed(months[i].month) && countOf(months[i]) > 0; },
                   [](int) { return 1; })
            > RecurrenceRuleCheck::kMaxEmptyDailyMonths;
    }
    case ICAL_WEEKLY_RECURRENCE: {
        if (w.months == 0)
            return false;
        int picked = 0;
        for (const Weekday &d : w.weekdays)
            picked |= 1 << d.day;
        if (w.weekdays.isEmpty())
            picked = 1 << w.startWeekday;
        const std::vector<std::array<quint8, 7>> &weeks = cycleWeeks();
        return longestEmptyRun(
                   kCycleWeeks, w.interval, w.startWeekIndex,
                   [&](int i) {
                       for (int day = 1; day <= 7; ++day) {
                           if ((picked & (1 << day)) && w.monthAllowed(weeks[i][day - 1]))
                               return true;
                       }
                       return false;
                   },
                   // libical goes through the weeks it skips day by day.
                   [&](int) { return w.interval; })
            > RecurrenceRuleCheck::kMaxEmptyWeeks;
    }
    case ICAL_MONTHLY_RECURRENCE:
        if ((w.months == 0 || w.interval == 1) && everyMonthYields())
            return false;
        // A month the rule leaves out costs libical up to a third of one it
        // searches.
        return longestEmptyRun(
                   kCycleMonths, w.interval, w.startMonthIndex,
                   [&](int i) { return w.monthAllowed(months[i].month) && w.yields(countOf(months[i])); },
                   [&](int i) { return w.monthAllowed(months[i].month) ? 10 : 3; })
            > 10 * RecurrenceRuleCheck::kMaxEmptyMonths;
    case ICAL_YEARLY_RECURRENCE: {
        const bool byMonths = w.months != 0 || !w.monthDays.isEmpty() || w.weekdays.isEmpty();
        // libical searches every month the rule names, and sorts the year's
        // days for set positions.
        const int searched = !byMonths ? 12 : w.months ? std::popcount(w.months) : 1;
        const int yearWeight = searched * (w.setPositions.isEmpty() ? 1 : 3);
        return longestEmptyRun(
                   kCycleYears, w.interval, w.startYearIndex,
                   [&](int year) {
                       const CycleMonth *twelve = &months[year * 12];
                       if (!byMonths)
                           return w.yields(w.weekdaysInYear(twelve[0], twelve[1].length == 29));
                       int days = 0;
                       for (int m = 1; m <= 12; ++m) {
                           if (w.months ? w.monthAllowed(m) : m == w.startMonth)
                               days += countOf(twelve[m - 1]);
                       }
                       return w.yields(days);
                   },
                   [&](int) { return yearWeight; })
            > RecurrenceRuleCheck::kMaxEmptyYears;
    }
    default:
        return true;
    }
}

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

// The most days one period can hold: a set position beyond it never matches.
int mostDaysAPeriod(const icalrecurrencetype &r)
{
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        return 1;
    case ICAL_WEEKLY_RECURRENCE: {
        // A weekday may be named more than once.
        int weekdays = 0;
        for (int i = 0; i < IcalUsedEntries(r.by_day); ++i)
            weekdays |= 1 << icalrecurrencetype_day_day_of_week(r.by_day[i]);
        return std::max(1, std::popcount(unsigned(weekdays)));
    }
    case ICAL_MONTHLY_RECURRENCE:
        return 31;
    default:
        return 366;
    }
}

Walk walkOf(const icalrecurrencetype &r, const QDate &seriesStart)
{
    Walk w;
    w.frequency = r.freq;
    w.interval = r.interval;
    for (int i = 0; i < IcalUsedEntries(r.by_month); ++i)
        w.months |= quint16(1u << r.by_month[i]);
    for (int i = 0; i < IcalUsedEntries(r.by_month_day); ++i)
        w.monthDays.append(r.by_month_day[i]);
    for (int i = 0; i < IcalUsedEntries(r.by_day); ++i) {
        // libical counts from Sunday = 1.
        const int day = (icalrecurrencetype_day_day_of_week(r.by_day[i]) + 5) % 7 + 1;
        w.weekdays.append({icalrecurrencetype_day_position(r.by_day[i]), day});
    }
    for (int i = 0; i < IcalUsedEntries(r.by_set_pos); ++i)
        w.setPositions.append(r.by_set_pos[i]);
    if (seriesStart.isValid()) {
        w.startDay = seriesStart.day();
        w.startMonth = seriesStart.month();
        w.startWeekday = seriesStart.dayOfWeek();
        const auto cycleIndex = [](qint64 n, int length) { return int(((n % length) + length) % length); };
        w.startYearIndex = cycleIndex(seriesStart.year() - 2000, kCycleYears);
        w.startMonthIndex = w.startYearIndex * 12 + seriesStart.month() - 1;
        w.startWeekIndex = cycleIndex(QDate(2000, 1, 3).daysTo(seriesStart) / 7
                                          - (QDate(2000, 1, 3).daysTo(seriesStart) % 7 < 0 ? 1 : 0),
                                      kCycleWeeks);
    }
    return w;
}

// Whether the rule goes too long without an occurrence from its start, or,
// when that is not known, from some day of the year that takes part in it.
bool emptyTooLongFromAnyStart(Walk w)
{
    const bool dayFromStart = w.monthDays.isEmpty() && w.weekdays.isEmpty()
        && (w.frequency == ICAL_MONTHLY_RECURRENCE || w.frequency == ICAL_YEARLY_RECURRENCE);
    const bool monthFromStart = w.frequency == ICAL_YEARLY_RECURRENCE && w.months == 0
        && (!w.monthDays.isEmpty() || w.weekdays.isEmpty());
    const bool weekdayFromStart = w.frequency == ICAL_WEEKLY_RECURRENCE && w.weekdays.isEmpty() && w.months != 0;
    if (w.startDay > 0 || !(dayFromStart || monthFromStart || weekdayFromStart))
        return emptyTooLong(w);
    if (weekdayFromStart) {
        for (w.startWeekday = 1; w.startWeekday <= 7; ++w.startWeekday) {
            if (emptyTooLong(w))
                return true;
        }
        return false;
    }
    // January holds every day a month can begin a series on.
    for (int month = 1; month <= (monthFromStart ? 12 : 1); ++month) {
        for (int day = 1; day <= (dayFromStart ? QDate(2000, month, 1).daysInMonth() : 1); ++day) {
            w.startDay = day;
            w.startMonth = month;
            if (emptyTooLong(w))
                return true;
        }
    }
    return false;
}

} // namespace

QString RecurrenceRuleCheck::failure(const QString &rule, const QDate &seriesStart)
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
    // libical gives nothing for days of the month in a weekly rule, and a
    // daily rule that skips days is not also limited to some of them.
    if ((r.freq == ICAL_WEEKLY_RECURRENCE && IcalUsedEntries(r.by_month_day))
        || (r.freq == ICAL_DAILY_RECURRENCE && r.interval > 1
            && (IcalUsedEntries(r.by_month) || IcalUsedEntries(r.by_month_day) || IcalUsedEntries(r.by_day)))
        || (r.freq == ICAL_YEARLY_RECURRENCE && !IcalUsedEntries(r.by_month) && IcalUsedEntries(r.by_month_day)
            && IcalUsedEntries(r.by_day)))
        return QStringLiteral("rule part a calendar item never takes");
    // libical never finds days counted from the month's end in a daily rule,
    // and loses count of a set that holds one day twice, counted from both
    // ends.
    bool fromStart = false;
    bool fromEnd = false;
    for (int i = 0; i < IcalUsedEntries(r.by_month_day); ++i)
        (r.by_month_day[i] > 0 ? fromStart : fromEnd) = true;
    if ((r.freq == ICAL_DAILY_RECURRENCE && fromEnd) || (fromStart && fromEnd && IcalUsedEntries(r.by_set_pos)))
        return QStringLiteral("days of the month counted from its end where libical cannot");
    if (r.interval < 1 || r.count < 0)
        return QStringLiteral("interval or count out of range");
    if (!allWithin(r.by_month, 1, 12, false) || !allWithin(r.by_month_day, 1, 31, true)
        || !allWithin(r.by_set_pos, 1, mostDaysAPeriod(r), true) || !weekdaysFit(r))
        return QStringLiteral("value out of range");
    if (emptyTooLongFromAnyStart(walkOf(r, seriesStart)))
        return QStringLiteral("rule goes years without an occurrence");
    return QString();
}
