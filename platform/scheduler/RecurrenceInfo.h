#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// What a pattern event keeps in its recurrence field: one iCalendar RRULE
// line and the EXDATE lines of the occurrences taken out of the series
// (deleted, or split off as exceptions). Lines it does not know are kept as
// they came, so that the text goes on to peers unchanged.
class RecurrenceInfo
{
public:
    // Reads "RRULE:..." and "EXDATE[;params]:v1,v2" lines (CRLF or LF); a
    // bare rule without the "RRULE:" name is taken as the rule. Exception
    // values are dates, floating date-times or UTC date-times ("Z").
    static RecurrenceInfo fromText(const QString &text);
    QString toText() const;

    bool isEmpty() const { return m_rule.isEmpty(); }
    // The rule's value, without "RRULE:".
    QString rule() const { return m_rule; }
    void setRule(const QString &rule) { m_rule = rule; }

    // Floating values carry the wall clock in a local QDateTime; UTC values
    // are UTC QDateTimes.
    const QList<QDateTime> &exceptions() const { return m_exceptions; }
    void addException(const QDateTime &occurrenceStart);
    // The rules a series may take yield at most one occurrence a day, so an
    // exception takes out the occurrence of its day: moving the series to
    // another hour keeps the exceptions. A series may carry tens of
    // thousands of exceptions: each occurrence is looked up in sorted lists.
    bool isExcluded(const QDateTime &occurrenceStart) const;

private:
    QString m_rule;
    QList<QDateTime> m_exceptions;
    QStringList m_otherLines;
    // The exceptions as they are looked up, each list sorted: the days of the
    // floating ones, and the instants of the UTC ones, whose day depends on
    // the zone of the series.
    std::vector<qint64> m_floatingDays;
    std::vector<qint64> m_utcInstants;
};
