#pragma once

#include "DateTimeUtils.h"

#include <QString>

// The iCalendar text the calendar service gives a recurring event in place
// of its time: DTSTART and DTEND of the first occurrence (with TZID, as UTC,
// floating or as dates), the RRULE, any EXDATE, and time zone definitions.
class GCalendarRecurrence
{
public:
    // The first occurrence in local time, and the rule as a calendar item
    // keeps it (the RRULE line and any EXDATE lines); false when the text has
    // no readable start or no rule.
    static bool read(const QString &text, TDateTime &begin, TDateTime &end, QString &rule);
};
