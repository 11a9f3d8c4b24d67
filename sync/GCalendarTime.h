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

    // The local time of a text. A time without an offset is UTC; a date alone
    // is that day's local midnight. False (value untouched) for other texts.
    static bool toLocal(const QString &text, TDateTime &local);
};
