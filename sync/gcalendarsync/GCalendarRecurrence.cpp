/*
 * Turns a recurring event's iCalendar lines into local begin and end times plus a rule text. The
 * reader walks the lines once, skips time zone blocks, hands DTSTART and DTEND to a helper that
 * converts them to local time, and gathers RRULE and EXDATE lines. The outputs count only when a
 * start was readable and a rule was found.
 */
#include "GCalendarRecurrence.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace {

// One DTSTART or DTEND line: its parameters before the colon, its value after.
bool readTime(const QString &params, const QString &value, TDateTime &result)
{
    const QString v = value.trimmed();
    // Eight characters can only be a plain date such as 20240105, which becomes that day without
    // any zone conversion.
    if (v.size() == 8) {
        const QDate date = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
        if (!date.isValid())
            return false;
        result = DateTimeUtils::fromDate(date);
        return true;
    }
    const bool utc = v.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    const QDateTime wall = QDateTime::fromString(utc ? v.chopped(1) : v, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!wall.isValid())
        return false;
    QDateTime at = wall;
    static const QRegularExpression tzid(QStringLiteral("(?:^|;)TZID=\"?([^;\"]+)\"?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch zone = tzid.match(params);
    if (utc) {
        at = QDateTime(wall.date(), wall.time(), Qt::UTC);
    } else if (zone.hasMatch()) {
        const QTimeZone tz(zone.captured(1).trimmed().toUtf8());
        // An unknown zone name is no failure: the time then stays as parsed and counts as local
        // time, just like a floating one.
        if (tz.isValid())
            at = QDateTime(wall.date(), wall.time(), tz);
    }
    result = DateTimeUtils::fromQDateTime(at.toLocalTime());
    return true;
}

} // namespace

bool GCalendarRecurrence::read(const QString &text, TDateTime &begin, TDateTime &end, QString &rule)
{
    begin = 0;
    end = 0;
    rule.clear();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    bool haveStart = false;
    bool startIsDate = false;
    bool inZone = false;
    for (const QString &raw : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString head = line.left(colon);
        const QString name = head.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
        const QString params = head.section(QLatin1Char(';'), 1);
        const QString value = line.mid(colon + 1);
        if (name == QLatin1String("BEGIN") && value.trimmed().compare(QLatin1String("VTIMEZONE"), Qt::CaseInsensitive) == 0)
            inZone = true;
        else if (name == QLatin1String("END") && value.trimmed().compare(QLatin1String("VTIMEZONE"), Qt::CaseInsensitive) == 0)
            inZone = false;
        // A VTIMEZONE block carries its own DTSTART and RRULE for the clock changes; without this
        // skip they would overwrite the event's start and pass for its rule.
        if (inZone || name == QLatin1String("END"))
            continue;
        if (name == QLatin1String("DTSTART")) {
            haveStart = readTime(params, value, begin);
            startIsDate = value.trimmed().size() == 8;
        }
        else if (name == QLatin1String("DTEND"))
            readTime(params, value, end);
        else if (name == QLatin1String("RRULE") && !value.trimmed().isEmpty())
            lines.prepend(QStringLiteral("RRULE:") + value.trimmed());
        else if (name == QLatin1String("EXDATE"))
            lines.append(line);
    }
    // EXDATE lines alone are no rule. Both times go back to 0 so that a failed read leaves no
    // half-filled result.
    if (!haveStart || lines.isEmpty() || !lines.first().startsWith(QLatin1String("RRULE:"))) {
        begin = 0;
        end = 0;
        return false;
    }
    // A series of whole days without an end lasts one day each.
    if (startIsDate && end <= begin)
        end = DateTimeUtils::addDays(begin, 1);
    rule = lines.join(QStringLiteral("\r\n"));
    return true;
}
