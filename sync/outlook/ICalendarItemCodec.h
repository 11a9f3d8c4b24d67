#pragma once

#include "OutLookItem.h"

#include <QByteArray>

// Notes, appointments and tasks as iCalendar text through libical: a note is
// a VJOURNAL, an appointment a VEVENT (its rule as RRULE and EXDATE lines), a
// task a VTODO. Times are local floating times; an all-day event has dates.
class ICalendarItemCodec
{
public:
    static QByteArray write(const OutLookItem &item);
    // False, with the reason, for text that holds none of the three.
    static bool read(const QByteArray &text, const QString &entryId, OutLookItem &item, QString &error);
};
