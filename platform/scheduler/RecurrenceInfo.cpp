/*
 * Splits recurrence text into one rule, a list of exception times and the lines it does not
 * recognise, and joins them again in that order. Each exception is held twice: as a date-time for
 * writing out, and as a day number or an instant in one of two sorted lists for lookup. Reading
 * and adding must fill both forms together, or the text and the lookup would disagree. Lookup goes
 * by calendar day, in the zone of the occurrence asked about.
 */
#include "RecurrenceInfo.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kRuleName = QStringLiteral("RRULE");
const QString kExceptionName = QStringLiteral("EXDATE");

// The value's digits from pos on as a number; -1 when one is not a digit.
int digits(const QString &text, qsizetype pos, qsizetype count)
{
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyyMMdd", "yyyyMMddTHHmmss" or the same with "Z". Read digit by digit:
// a list of exceptions can hold tens of thousands of values.
QDateTime parseValue(const QString &value)
{
    const QString v = value.trimmed();
    if (v.size() < 8)
        return QDateTime();
    const QDate date(digits(v, 0, 4), digits(v, 4, 2), digits(v, 6, 2));
    if (v.size() == 8)
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    // "20240305T090000" has 15 characters, and a "Z" makes it 16; other lengths past the bare date
    // are refused.
    const bool utc = v.size() == 16 && (v.at(15) == QLatin1Char('Z') || v.at(15) == QLatin1Char('z'));
    if ((v.size() != 15 && !utc) || (v.at(8) != QLatin1Char('T') && v.at(8) != QLatin1Char('t')))
        return QDateTime();
    const QTime time(digits(v, 9, 2), digits(v, 11, 2), digits(v, 13, 2));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return utc ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time);
}

QString formatValue(const QDateTime &value)
{
    const QString wall = value.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    return value.timeSpec() == Qt::UTC ? wall + QLatin1Char('Z') : wall;
}

// The instant a day begins on the wall clock of a time.
qint64 dayStart(const QDate &day, const QDateTime &like)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        // Asked of the zone rather than set to 00:00, since a clock change can skip midnight and
        // the day then begins later.
        return day.startOfDay(like.timeZone()).toMSecsSinceEpoch();
    case Qt::LocalTime:
        return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    default:
        return day.startOfDay(like.timeSpec(), like.offsetFromUtc()).toMSecsSinceEpoch();
    }
}

void insertSorted(std::vector<qint64> &list, qint64 value)
{
    list.insert(std::upper_bound(list.begin(), list.end(), value), value);
}

} // namespace

RecurrenceInfo RecurrenceInfo::fromText(const QString &text)
{
    RecurrenceInfo info;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString &raw : text.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Without a colon the name stays empty, so the line can only be a bare rule or an unknown
        // line.
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString head = colon < 0 ? QString() : line.left(colon);
        const QString name = head.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
        if (name == kRuleName) {
            // A later rule line replaces an earlier one.
            info.m_rule = line.mid(colon + 1).trimmed();
        } else if (name == kExceptionName) {
            for (const QString &value : line.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QDateTime parsed = parseValue(value);
                // An unreadable value is skipped alone; the rest of its line still counts.
                if (!parsed.isValid())
                    continue;
                info.m_exceptions.append(parsed);
                if (parsed.timeSpec() == Qt::UTC)
                    info.m_utcInstants.push_back(parsed.toMSecsSinceEpoch());
                else
                    info.m_floatingDays.push_back(parsed.date().toJulianDay());
            }
        } else if (colon < 0 && line.contains(QLatin1String("FREQ="), Qt::CaseInsensitive)) {
            info.m_rule = line;
        } else {
            info.m_otherLines.append(line);
        }
    }
    // The binary searches in isExcluded need sorted lists; addException later inserts in place to
    // keep the order.
    std::sort(info.m_floatingDays.begin(), info.m_floatingDays.end());
    std::sort(info.m_utcInstants.begin(), info.m_utcInstants.end());
    return info;
}

QString RecurrenceInfo::toText() const
{
    QStringList lines;
    if (!m_rule.isEmpty())
        lines.append(kRuleName + QLatin1Char(':') + m_rule);
    // Exceptions read from several lines leave as one line, and a bare date leaves with the time
    // 000000.
    if (!m_exceptions.isEmpty()) {
        QStringList values;
        for (const QDateTime &value : m_exceptions)
            values.append(formatValue(value));
        lines.append(kExceptionName + QLatin1Char(':') + values.join(QLatin1Char(',')));
    }
    lines.append(m_otherLines);
    return lines.join(QStringLiteral("\r\n"));
}

void RecurrenceInfo::addException(const QDateTime &occurrenceStart)
{
    // A second exception on a day already taken out adds nothing, so the text does not grow.
    if (isExcluded(occurrenceStart))
        return;
    // Kept as the wall clock of the series, whatever its zone.
    m_exceptions.append(QDateTime(occurrenceStart.date(), occurrenceStart.time()));
    insertSorted(m_floatingDays, occurrenceStart.date().toJulianDay());
}

bool RecurrenceInfo::isExcluded(const QDateTime &occurrenceStart) const
{
    const QDate day = occurrenceStart.date();
    if (std::binary_search(m_floatingDays.begin(), m_floatingDays.end(), day.toJulianDay()))
        return true;
    if (m_utcInstants.empty())
        return false;
    // With a series at UTC+1, 20240305T230000Z is midnight on 6 March there, so it takes out the
    // occurrence of 6 March, not of 5 March.
    const auto first = std::lower_bound(m_utcInstants.begin(), m_utcInstants.end(), dayStart(day, occurrenceStart));
    // The end is the start of the next day, not 24 hours on, because a day with a clock change is
    // shorter or longer.
    return first != m_utcInstants.end() && *first < dayStart(day.addDays(1), occurrenceStart);
}
