/*
 * Expands a recurrence rule and the start and finish of its series into the occurrences that touch
 * a time range. The rule is checked, parsed by libical and iterated as plain wall-clock time; the
 * lambda take then filters each date and turns it into a time like the series start's. Two ways
 * feed take: simple daily and weekly rules are computed from their first period, the others are
 * stepped through one by one. Both need ascending dates, because the first date past the range
 * ends the work.
 */
#include "RecurrenceExpander.h"

#include "IcalRuleParts.h"
#include "RecurrenceRuleCheck.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Lets unique_ptr free the libical iterator on each of the many returns of expand.
struct IteratorFree
{
    void operator()(icalrecur_iterator *it) const { icalrecur_iterator_free(it); }
};

QDateTime wallClock(const QDate &date, const QTime &time, const QDateTime &like)
{
    // The time specification comes from the series start, so a series keeps its local hour across
    // clock changes.
    QDateTime result = like.timeSpec() == Qt::TimeZone
        ? QDateTime(date, time, like.timeZone())
        : QDateTime(date, time, like.timeSpec(), like.timeSpec() == Qt::OffsetFromUTC ? like.offsetFromUtc() : 0);
    if (result.isValid())
        return result;
    // A wall clock the change to summer time skips is read with the offset
    // before the change, as iCalendar does: 02:30 becomes 03:30.
    const QTimeZone zone = like.timeZone();
    // Midnight still has the offset from before the change. With +1 then, 02:30 is 01:30 UTC,
    // which the zone shows as 03:30.
    const int before = QDateTime(date, QTime(0, 0), zone).offsetFromUtc();
    return QDateTime(date, time, Qt::UTC).addSecs(-before).toTimeZone(zone);
}

// Daily rules, and weekly rules on plain weekdays, repeat every period of
// their interval: libical gives the first period, later ones are the same
// days moved on by whole periods.
int periodDays(const icalrecurrencetype &r)
{
    // These parts can make one period differ from the next, so the result is 0 and the rule is
    // stepped through.
    if (r.rscale || IcalUsedEntries(r.by_second) || IcalUsedEntries(r.by_minute) || IcalUsedEntries(r.by_hour)
        || IcalUsedEntries(r.by_month_day) || IcalUsedEntries(r.by_year_day) || IcalUsedEntries(r.by_week_no)
        || IcalUsedEntries(r.by_month) || IcalUsedEntries(r.by_set_pos))
        return 0;
    const int interval = r.interval > 0 ? r.interval : 1;
    if (r.freq == ICAL_DAILY_RECURRENCE)
        return IcalUsedEntries(r.by_day) ? 0 : interval;
    if (r.freq != ICAL_WEEKLY_RECURRENCE)
        return 0;
    for (int i = 0; i < IcalUsedEntries(r.by_day); ++i) {
        // A weekday with a position, such as the second Monday, does not simply repeat every week.
        if (icalrecurrencetype_day_position(r.by_day[i]) != 0)
            return 0;
    }
    return 7 * interval;
}

// Returns false so that a caller can set the text and leave in one statement; the text is
// optional.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// True with an empty list means that nothing falls into the range. On false the list may already
// hold occurrences found before the limit was hit. An occurrence's index is its place in the
// rule's sequence, and excluded ones use up an index too.
bool RecurrenceExpander::expand(const RecurrenceInfo &info, const QDateTime &seriesStart,
                                const QDateTime &seriesFinish, const QDateTime &from, const QDateTime &to,
                                QList<Occurrence> &occurrences, QString *error, Path path)
{
    occurrences.clear();
    if (!seriesStart.isValid() || info.isEmpty())
        return fail(error, QStringLiteral("no rule or no start"));

    const QString refused = RecurrenceRuleCheck::failure(info.rule(), seriesStart.date());
    if (!refused.isEmpty())
        return fail(error, refused + QStringLiteral(": ") + info.rule().left(RecurrenceRuleCheck::kMaxRuleLength));

    // libical leaves an earlier error in this variable, which would otherwise be taken for a
    // failure of this rule.
    icalerrno = ICAL_NO_ERROR;
    const QByteArray ruleText = info.rule().toUtf8();
    icalrecurrencetype rule = icalrecurrencetype_from_string(ruleText.constData());
    if (icalerrno != ICAL_NO_ERROR || rule.freq == ICAL_NO_RECURRENCE)
        return fail(error, QStringLiteral("unreadable rule: ") + info.rule());
    // An end given as a day ends with that day, whatever time the series has.
    if (!icaltime_is_null_time(rule.until) && rule.until.is_date) {
        rule.until.is_date = 0;
        rule.until.hour = 23;
        rule.until.minute = 59;
        rule.until.second = 59;
    }
    rule.until.zone = nullptr;

    const QDate startDay = seriesStart.date();
    const QTime startTime = seriesStart.time();
    icaltimetype dtstart = icaltime_null_time();
    dtstart.year = startDay.year();
    dtstart.month = startDay.month();
    dtstart.day = startDay.day();
    dtstart.hour = startTime.hour();
    dtstart.minute = startTime.minute();
    dtstart.second = startTime.second();

    std::unique_ptr<icalrecur_iterator, IteratorFree> it(icalrecur_iterator_new(rule, dtstart));
    if (!it)
        return fail(error, QStringLiteral("rule yields no occurrence: ") + info.rule());

    // The finish keeps its wall-clock distance in days and its time of day.
    const QDateTime finish = seriesFinish.isValid() && seriesFinish > seriesStart ? seriesFinish : seriesStart;
    // Days and time of day are kept apart: an event from 22:00 to 01:00 has one day and 01:00, and
    // so ends at 01:00 even when the clocks change in between.
    const qint64 spanDays = startDay.daysTo(finish.date());
    const QTime finishTime = finish.time();
    const qint64 spanSecs = seriesStart.secsTo(finish);
    // Occurrences starting before this day cannot reach the range.
    const QDate firstUseful = from.date().addDays(-spanDays - 2);
    // The range may be given in another time zone than the series, so its dates can be a day off;
    // take compares the exact times afterwards.
    const QDate lastUseful = to.date().addDays(1);

    bool tooMany = false;
    // Takes one occurrence; false once the occurrences are past the range.
    auto take = [&](int index, const QDate &day, const QTime &time) {
        if (day < firstUseful)
            return true;
        if (day > lastUseful)
            return false;
        const QDateTime start = wallClock(day, time, seriesStart);
        if (start >= to)
            return false;
        QDateTime end = spanSecs > 0 ? wallClock(day.addDays(spanDays), finishTime, seriesStart) : start;
        // A skipped hour can turn the two round: 02:45 to 03:15 becomes 03:45 to 03:15, which is
        // cut to a point at 03:45.
        if (end < start)
            end = start;
        // An occurrence ending exactly at the start of the range is outside it, but one without
        // length at that instant is inside.
        if ((end > from || (end == start && start >= from)) && !info.isExcluded(start)) {
            if (occurrences.size() >= kMaxOccurrences) {
                tooMany = true;
                return false;
            }
            occurrences.append({index, start, end});
        }
        return true;
    };
    // After take refused an occurrence: past the range, or one too many.
    auto finished = [&] { return tooMany ? fail(error, QStringLiteral("too many occurrences: ") + info.rule()) : true; };

    // Any other path steps through every rule, whatever its form.
    const int period = path == Path::Shortest ? periodDays(rule) : 0;
    if (period > 0) {
        struct Day
        {
            QDate day;
            QTime time;
        };
        QList<Day> first;
        // The first period begins on the start day, not on a Monday. Every second week on Monday
        // and Wednesday, started on a Wednesday, gives days 0 and 12, and the next period 14 and
        // 26.
        const QDate periodEnd = startDay.addDays(period);
        bool ended = false;
        for (;;) {
            const icaltimetype next = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(next)) {
                // COUNT or UNTIL ran out within the first period, so there is no later one to
                // compute.
                ended = true;
                break;
            }
            const QDate day(next.year, next.month, next.day);
            if (day >= periodEnd)
                break;
            first.append({day, QTime(next.hour, next.minute, next.second)});
        }
        const qsizetype perPeriod = first.size();
        if (perPeriod > 0) {
            const bool hasUntil = !icaltime_is_null_time(rule.until);
            const QDate untilDay = hasUntil ? QDate(rule.until.year, rule.until.month, rule.until.day) : QDate();
            const QTime untilTime = hasUntil ? QTime(rule.until.hour, rule.until.minute, rule.until.second) : QTime();
            // Whole periods before the range are jumped over. Rounding down is what keeps this
            // correct: 10 days with a period of 7 skip one period, and take drops the days that
            // are still too early.
            const qint64 skip = std::max<qint64>(0, startDay.daysTo(firstUseful) / period);
            // Keeps the index within int, as k * perPeriod + j stays below its maximum.
            const qint64 lastPeriod = ended ? 0 : std::numeric_limits<int>::max() / perPeriod - 1;
            for (qint64 k = ended ? 0 : skip; k <= lastPeriod; ++k) {
                for (qsizetype j = 0; j < perPeriod; ++j) {
                    // With three days a period, the second day of period 2 has index 2 * 3 + 1 =
                    // 7, as if all the earlier ones had been visited.
                    const qint64 index = k * perPeriod + j;
                    if (rule.count > 0 && index >= rule.count)
                        return true;
                    const QDate day = first.at(j).day.addDays(k * period);
                    const QTime time = first.at(j).time;
                    // libical has already applied UNTIL to period 0; the computed periods have to
                    // check it themselves.
                    if (k > 0 && hasUntil && (day > untilDay || (day == untilDay && time > untilTime)))
                        return true;
                    if (!take(static_cast<int>(index), day, time))
                        return finished();
                }
            }
            return true;
        }
        // Nothing in the first period: go through it step by step after all.
        it.reset(icalrecur_iterator_new(rule, dtstart));
        if (!it)
            return fail(error, QStringLiteral("rule yields no occurrence: ") + info.rule());
    }

    // The limit ends rules that would need very many steps before they reach the range or run out.
    for (int step = 0; step < kMaxSteps; ++step) {
        const icaltimetype next = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(next))
            return true;
        if (!take(step, QDate(next.year, next.month, next.day), QTime(next.hour, next.minute, next.second)))
            return finished();
    }
    return fail(error, QStringLiteral("rule runs too long: ") + info.rule());
}
