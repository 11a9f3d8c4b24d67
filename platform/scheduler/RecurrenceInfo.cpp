#include "RecurrenceInfo.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kRuleName = QStringLiteral("RRULE");
const QString kExceptionName = QStringLiteral("EXDATE");

QDateTime parseValue(const QString &value)
{
    const QString v = value.trimmed();
    if (v.size() == 8) {
        const QDate date = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const bool utc = v.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    const QString wall = utc ? v.chopped(1) : v;
    const QDateTime parsed = QDateTime::fromString(wall, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!parsed.isValid())
        return QDateTime();
    return utc ? QDateTime(parsed.date(), parsed.time(), Qt::UTC) : parsed;
}

QString formatValue(const QDateTime &value)
{
    const QString wall = value.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    return value.timeSpec() == Qt::UTC ? wall + QLatin1Char('Z') : wall;
}

QDate dayIn(const QDateTime &exception, const QDateTime &occurrence)
{
    if (exception.timeSpec() != Qt::UTC)
        return exception.date();
    return exception.toTimeZone(occurrence.timeZone()).date();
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
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString head = colon < 0 ? QString() : line.left(colon);
        const QString name = head.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
        if (name == kRuleName) {
            info.m_rule = line.mid(colon + 1).trimmed();
        } else if (name == kExceptionName) {
            for (const QString &value : line.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QDateTime parsed = parseValue(value);
                if (parsed.isValid())
                    info.m_exceptions.append(parsed);
            }
        } else if (colon < 0 && line.contains(QLatin1String("FREQ="), Qt::CaseInsensitive)) {
            info.m_rule = line;
        } else {
            info.m_otherLines.append(line);
        }
    }
    return info;
}

QString RecurrenceInfo::toText() const
{
    QStringList lines;
    if (!m_rule.isEmpty())
        lines.append(kRuleName + QLatin1Char(':') + m_rule);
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
    if (isExcluded(occurrenceStart))
        return;
    // Kept as the wall clock of the series, whatever its zone.
    m_exceptions.append(QDateTime(occurrenceStart.date(), occurrenceStart.time()));
}

bool RecurrenceInfo::isExcluded(const QDateTime &occurrenceStart) const
{
    for (const QDateTime &exception : m_exceptions) {
        if (dayIn(exception, occurrenceStart) == occurrenceStart.date())
            return true;
    }
    return false;
}
