#include "RecurrenceExpander.h"

#include <libical/ical.h>

#include <QTimeZone>

#include <memory>

namespace {

struct IteratorFree
{
    void operator()(icalrecur_iterator *it) const { icalrecur_iterator_free(it); }
};

QDateTime wallClock(const QDate &date, const QTime &time, const QDateTime &like)
{
    if (like.timeSpec() == Qt::TimeZone)
        return QDateTime(date, time, like.timeZone());
    return QDateTime(date, time, like.timeSpec(), like.timeSpec() == Qt::OffsetFromUTC ? like.offsetFromUtc() : 0);
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool RecurrenceExpander::expand(const RecurrenceInfo &info, const QDateTime &seriesStart,
                                const QDateTime &seriesFinish, const QDateTime &from, const QDateTime &to,
                                QList<Occurrence> &occurrences, QString *error)
{
    occurrences.clear();
    if (!seriesStart.isValid() || info.isEmpty())
        return fail(error, QStringLiteral("no rule or no start"));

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
    const qint64 spanDays = startDay.daysTo(finish.date());
    const QTime finishTime = finish.time();
    const qint64 spanSecs = seriesStart.secsTo(finish);
    // Occurrences starting before this day cannot reach the range.
    const QDate firstUseful = from.date().addDays(-spanDays - 2);
    const QDate lastUseful = to.date().addDays(1);

    for (int step = 0; step < kMaxSteps; ++step) {
        const icaltimetype next = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(next))
            return true;
        const QDate day(next.year, next.month, next.day);
        if (day < firstUseful)
            continue;
        if (day > lastUseful)
            return true;
        const QDateTime start = wallClock(day, QTime(next.hour, next.minute, next.second), seriesStart);
        if (start >= to)
            return true;
        QDateTime end = spanSecs > 0 ? wallClock(day.addDays(spanDays), finishTime, seriesStart) : start;
        if (end < start)
            end = start;
        if (end <= from && !(end == start && start >= from))
            continue;
        if (info.isExcluded(start))
            continue;
        occurrences.append({step, start, end});
    }
    return fail(error, QStringLiteral("rule runs too long: ") + info.rule());
}
