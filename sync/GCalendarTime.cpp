/*
 * Converts between the suite's local TDateTime values and the time texts of the service, in both
 * directions for feed times and for writing only in the iCalendar form. Offsets are taken from the
 * local zone at the moment in question, not from today's. The patterns are static, so they are
 * compiled once.
 */
#include "GCalendarTime.h"

#include <QRegularExpression>
#include <QTimeZone>

QString GCalendarTime::toText(TDateTime local)
{
    const QDateTime at = DateTimeUtils::toQDateTime(local);
    // Minutes east of UTC: 480 gives "+08:00", and -210 gives "-03:30" from the magnitude 210,
    // split into 3 and 30. The sign is written separately so that neither part carries a minus.
    const int offset = at.offsetFromUtc() / 60;
    QString text = at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int magnitude = qAbs(offset);
    return text + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(magnitude / 60, 2, 10, QLatin1Char('0')).arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

// Checks the form only: "2009-02-30" passes here and is refused by toLocal, which tests the
// calendar.
bool GCalendarTime::isDate(const QString &text)
{
    static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return dateOnly.match(text.trimmed()).hasMatch();
}

bool GCalendarTime::toLocal(const QString &text, TDateTime &local)
{
    const QString t = text.trimmed();
    if (isDate(t)) {
        const QDate date = QDate::fromString(t, Qt::ISODate);
        if (!date.isValid())
            return false;
        local = DateTimeUtils::fromDate(date);
        return true;
    }
    static const QRegularExpression dateTime(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,9})?)?)(Z|[+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = dateTime.match(t);
    if (!m.hasMatch())
        return false;
    QString clock = m.captured(1);
    // Qt reads at most milliseconds.
    const qsizetype dot = clock.indexOf(QLatin1Char('.'));
    // Keeps the dot and up to three digits, so ".123456" becomes ".123"; left() returns a shorter
    // fraction such as ".5" whole.
    if (dot >= 0)
        clock = clock.left(dot + 4);
    QDateTime at = QDateTime::fromString(clock, Qt::ISODateWithMs);
    if (!at.isValid())
        return false;
    const QString zone = m.captured(2);
    int offset = 0;
    if (!zone.isEmpty() && zone != QStringLiteral("Z")) {
        // Seconds, as QDateTime expects: "+05:30" gives (5 * 60 + 30) * 60 = 19800.
        offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60;
        if (zone.startsWith(QLatin1Char('-')))
            offset = -offset;
    }
    // The clock text was parsed without its zone. Date and time are therefore kept as read and
    // given the offset from the text before the change to local time.
    at = QDateTime(at.date(), at.time(), Qt::OffsetFromUTC, offset);
    local = DateTimeUtils::fromQDateTime(at.toLocalTime());
    return true;
}

QString GCalendarTime::toDateText(TDateTime local)
{
    return DateTimeUtils::toDate(local).toString(Qt::ISODate);
}

QString GCalendarTime::toICalendar(TDateTime local, bool date)
{
    if (date)
        return QStringLiteral(";VALUE=DATE:") + DateTimeUtils::toDate(local).toString(QStringLiteral("yyyyMMdd"));
    const QDateTime at = DateTimeUtils::toQDateTime(local);
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_+\\-/]+$"));
    // The id is written unquoted between "TZID=" and the colon, so one with other characters, or
    // one Qt does not know, falls back to UTC.
    if (!zone.isEmpty() && plainId.match(QString::fromLatin1(zone)).hasMatch() && QTimeZone(zone).isValid())
        return QStringLiteral(";TZID=") + QString::fromLatin1(zone) + QLatin1Char(':')
            + at.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    return QLatin1Char(':') + at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}
