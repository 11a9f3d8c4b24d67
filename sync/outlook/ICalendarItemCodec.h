#pragma once

#include "OutLookItem.h"

#include <QByteArray>

// Notes, appointments and tasks as iCalendar text through libical: a note is
// a VJOURNAL, an appointment a VEVENT (its rule as RRULE and EXDATE lines), a
// task a VTODO. Times are local floating times; an all-day event has dates.
// A note's title is its SUMMARY. Recurrence lines are written and read as
// the item holds them, unfolded, never rebuilt.
class ICalendarItemCodec
{
public:
    // uid: the UID to write, when it is not the entry id (a file found with
    // a UID of its own keeps it).
    static QByteArray write(const OutLookItem &item, const QString &uid = QString());
    // False, with the reason, for text that holds none of the three. The
    // item's entry id is the file's UID, else fallbackEntryId; uid, when
    // given, receives the UID.
    static bool read(const QByteArray &text, const QString &fallbackEntryId, OutLookItem &item, QString &error,
                     QString *uid = nullptr);
};
