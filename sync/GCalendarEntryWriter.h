#pragma once

#include "DateTimeUtils.h"

#include <QByteArray>
#include <QString>

// Writes the Atom entries the calendar client sends, in UTF-8. Every text
// goes through the XML writer, so titles, places and contents are escaped.
class GCalendarEntryWriter
{
public:
    struct Event
    {
        QString title;
        QString content;
        QString where;
        // Local times; the time element is left out when start is no date,
        // and an end that is no date is the start.
        TDateTime start = DateTimeUtils::kNoDate;
        TDateTime end = DateTimeUtils::kNoDate;
        // The times are days: written as dates, the end being the day after
        // the last.
        bool allDay = false;
        // A series: its RRULE line and any EXDATE lines. The event then
        // carries its first occurrence in iCalendar text instead of a time.
        QString recurrence;
    };

    // A new event: the event kind, then title, content, time and place.
    static QByteArray insertBody(const Event &event);

    // The fetched entry with everything from its <title> on replaced by the
    // event's title, content, time and place; what stands before the title
    // (id, dates, links, categories) and the entry's attributes are kept.
    static bool updateBody(const QString &entryText, const Event &event, QByteArray &body, QString &error);
};
