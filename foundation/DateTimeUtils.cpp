#include "DateTimeUtils.h"

#include <cmath>
#include <ctime>

namespace {

const QDate &epoch()
{
    static const QDate d(1899, 12, 30);
    return d;
}

constexpr qint64 kMSecsPerDayInt = 86400000;

} // namespace

TDateTime DateTimeUtils::fromDate(const QDate &date)
{
    if (!date.isValid())
        return kNoDate;
    return double(epoch().daysTo(date));
}

TDateTime DateTimeUtils::fromTime(const QTime &time)
{
    if (!time.isValid())
        return 0.0;
    return double(time.msecsSinceStartOfDay()) / kMSecsPerDay;
}

TDateTime DateTimeUtils::fromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return kNoDate;
    const double days = fromDate(dateTime.date());
    const double frac = fromTime(dateTime.time());
    return days < 0 ? days - frac : days + frac;
}

TDateTime DateTimeUtils::localFromEpochMSecs(qint64 msecs)
{
    // Qt's local-time conversions call tzset first, and glibc then checks the
    // zone file on disk every time. localtime_r keeps to the zone loaded last,
    // whose rules still cover every date; one tzset makes sure one is loaded.
    static const bool zoneLoaded = [] {
        ::tzset();
        return true;
    }();
    Q_UNUSED(zoneLoaded);
    qint64 secs = msecs / 1000;
    qint64 ms = msecs % 1000;
    if (ms < 0) {
        --secs;
        ms += 1000;
    }
    const std::time_t at = std::time_t(secs);
    std::tm fields{};
    if (!::localtime_r(&at, &fields))
        return fromQDateTime(QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime));
    const QDate date(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
    // A leap second (tm_sec 60) stays in its minute.
    const qint64 msOfDay = qMin<qint64>(
        (qint64(fields.tm_hour) * 3600 + fields.tm_min * 60 + qMin(fields.tm_sec, 59)) * 1000 + ms,
        kMSecsPerDayInt - 1);
    const double days = fromDate(date);
    const double frac = double(msOfDay) / kMSecsPerDay;
    return days < 0 ? days - frac : days + frac;
}

QDate DateTimeUtils::toDate(TDateTime value)
{
    return epoch().addDays(qint64(std::trunc(value)));
}

QTime DateTimeUtils::toTime(TDateTime value)
{
    const double frac = std::fabs(value - std::trunc(value));
    qint64 ms = qint64(std::llround(frac * kMSecsPerDay));
    if (ms >= kMSecsPerDayInt)
        ms = kMSecsPerDayInt - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime DateTimeUtils::toQDateTime(TDateTime value)
{
    return QDateTime(toDate(value), toTime(value));
}

TDateTime DateTimeUtils::encodeDate(int year, int month, int day)
{
    return fromDate(QDate(year, month, day));
}

TDateTime DateTimeUtils::encodeTime(int hour, int minute, int second, int msec)
{
    return fromTime(QTime(hour, minute, second, msec));
}

TDateTime DateTimeUtils::encodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    return combine(encodeDate(year, month, day), encodeTime(hour, minute, second));
}

bool DateTimeUtils::isValidDate(int year, int month, int day)
{
    return QDate::isValid(year, month, day);
}

TDateTime DateTimeUtils::dateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime DateTimeUtils::timeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime DateTimeUtils::endOfDay(TDateTime value)
{
    return combine(dateOf(value), encodeTime(23, 59, 59));
}

TDateTime DateTimeUtils::combine(TDateTime date, TDateTime time)
{
    const double d = std::trunc(date);
    const double t = std::fabs(time - std::trunc(time));
    return d < 0 ? d - t : d + t;
}

TDateTime DateTimeUtils::addDays(TDateTime value, int days)
{
    return fromQDateTime(toQDateTime(value).addDays(days));
}

TDateTime DateTimeUtils::addMinutes(TDateTime value, qint64 minutes)
{
    return addSeconds(value, minutes * 60);
}

TDateTime DateTimeUtils::addSeconds(TDateTime value, qint64 seconds)
{
    const QDateTime dt = toQDateTime(value);
    const QDateTime utcLike(dt.date(), dt.time(), Qt::UTC);
    const QDateTime moved = utcLike.addSecs(seconds);
    return fromQDateTime(QDateTime(moved.date(), moved.time()));
}

TDateTime DateTimeUtils::incMonth(TDateTime value, int months)
{
    const QDateTime dt = toQDateTime(value);
    return fromQDateTime(QDateTime(dt.date().addMonths(months), dt.time()));
}

TDateTime DateTimeUtils::incYear(TDateTime value, int years)
{
    const QDateTime dt = toQDateTime(value);
    return fromQDateTime(QDateTime(dt.date().addYears(years), dt.time()));
}

qint64 DateTimeUtils::secondsBetween(TDateTime a, TDateTime b)
{
    const QDateTime da = toQDateTime(a);
    const QDateTime db = toQDateTime(b);
    const QDateTime ua(da.date(), da.time(), Qt::UTC);
    const QDateTime ub(db.date(), db.time(), Qt::UTC);
    return qAbs(ua.secsTo(ub));
}

qint64 DateTimeUtils::minutesBetween(TDateTime a, TDateTime b)
{
    return secondsBetween(a, b) / 60;
}

int DateTimeUtils::daysBetween(TDateTime a, TDateTime b)
{
    return int(secondsBetween(a, b) / 86400);
}

int DateTimeUtils::dayOfWeek(TDateTime value)
{
    // Qt counts Monday = 1 … Sunday = 7.
    return toDate(value).dayOfWeek() % 7 + 1;
}

bool DateTimeUtils::sameDay(TDateTime a, TDateTime b)
{
    return toDate(a) == toDate(b);
}

bool DateTimeUtils::isNoDate(TDateTime value)
{
    return value == kNoDate;
}

QString DateTimeUtils::toDefaultText(TDateTime value)
{
    const QDateTime dt = toQDateTime(value);
    return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-M-d"))
                                    : dt.toString(QStringLiteral("yyyy-M-d H:mm:ss"));
}

QString DateTimeUtils::toIsoText(TDateTime value)
{
    const QDateTime dt = toQDateTime(value);
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate);
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool DateTimeUtils::fromIsoText(const QString &text, TDateTime &value)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // Qt reads the date part of longer texts; only a bare date counts here.
        const QDate d = t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
        if (!d.isValid())
            return false;
        value = fromDate(d);
        return true;
    }
    value = fromQDateTime(QDateTime(dt.date(), dt.time()));
    return true;
}
