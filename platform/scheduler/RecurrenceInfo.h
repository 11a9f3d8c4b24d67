#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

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
    // The rules made here yield at most one occurrence a day, so an exception
    // takes out the occurrence of its day: moving the series to another hour
    // keeps the exceptions.
    bool isExcluded(const QDateTime &occurrenceStart) const;

private:
    QString m_rule;
    QList<QDateTime> m_exceptions;
    QStringList m_otherLines;
};
