#pragma once

#include "DateTimeUtils.h"

#include <QString>

// Time texts of the calendar service: XML Schema dateTime with milliseconds
// and the UTC offset ("2009-03-01T09:30:00.000+08:00", "Z" for a zero offset),
// or a date alone for an all-day event.
class GCalendarTime
{
public:
    // A local time as the service takes it, with the offset the local zone
    // has at that time.
    static QString toText(TDateTime local);

    // Whether a text is a date alone, as an all-day event's times are.
    static bool isDate(const QString &text);

    // The day of a local time, "2009-03-12", as an all-day event has it.
    static QString toDateText(TDateTime local);

    // A DTSTART or DTEND value with its parameters, from the ";" or ":"
    // after the name: the local wall clock with the zone's id
    // (";TZID=Asia/Shanghai:20090303T190000"), UTC when the zone has no id,
    // or the day alone (";VALUE=DATE:20090312").
    static QString toICalendar(TDateTime local, bool date);

    // The local time of a text. A time without an offset is UTC; a date alone
    // is that day's local midnight. False (value untouched) for other texts.
    static bool toLocal(const QString &text, TDateTime &local);
};
