/*
 * Converts between stored calendar items and scheduler events by copying fields, without touching
 * the data layer or the model. The two directions are not symmetric: FromCalendar fills more
 * fields than ToCalendar returns, so ToCalendar has to be given an item already loaded or
 * initialised.
 */
#include "CalendarRows.h"

#include "HolidayPlacement.h"

namespace CalendarRows {

bool IsValidDate(TDateTime value)
{
    return !DateTimeUtils::isNoDate(value) && DateTimeUtils::toQDateTime(value).isValid();
}

std::optional<SchedulerEvent> FromCalendar(TCalendar &calendar)
{
    if (!IsValidDate(calendar.BeginDT) || !IsValidDate(calendar.EndDT))
        return std::nullopt;
    if (calendar.EventType < 0 || calendar.EventType > int(SchedulerEventType::Custom))
        calendar.EventType = 0;
    SchedulerEvent event;
    event.id = calendar.CalendarID;
    event.caption = calendar.Title;
    event.parentId = calendar.ParentID;
    event.start = DateTimeUtils::toQDateTime(calendar.BeginDT);
    event.finish = DateTimeUtils::toQDateTime(calendar.EndDT);
    event.location = calendar.Environment;
    event.recurrenceIndex = calendar.RecurrenceIndex;
    event.recurrenceInfo = QString::fromUtf8(calendar.RecurrenceInfo);
    event.type = SchedulerEventTypeFromInt(calendar.EventType);
    // Exactly one day counts: 3 May 00:00 to 4 May 00:00 is all-day, 3 May 00:00 to 5 May 00:00 is
    // not.
    event.allDay = event.start.time() == QTime(0, 0) && event.finish.time() == QTime(0, 0)
                   && event.finish.date() == event.start.date().addDays(1);
    event.state = calendar.Status;
    event.setCustom(QString::fromLatin1(Holidays::kFeastField), 0);
    return event;
}

void ToCalendar(const SchedulerEvent &event, TCalendar &calendar)
{
    // The id is not written; callers take the event's id from the item instead.
    calendar.Title = event.caption;
    calendar.BeginDT = DateTimeUtils::fromQDateTime(event.start);
    calendar.EndDT = DateTimeUtils::fromQDateTime(event.finish);
    calendar.EventType = int(event.type);
    calendar.ParentID = event.parentId;
    calendar.RecurrenceIndex = event.recurrenceIndex;
    calendar.RecurrenceInfo = event.recurrenceInfo.toUtf8();
}

TCalendar OccurrenceItem(const TCalendar &series, const QString &newId)
{
    // Begin and end are still those of the series here, so the caller has to set the occurrence's
    // own times afterwards.
    TCalendar item = series;
    item.CalendarID = newId;
    item.ParentID.clear();
    item.EventType = int(SchedulerEventType::None);
    item.RecurrenceIndex = -1;
    item.RecurrenceInfo.clear();
    item.RemindType = 0;
    item.RemindID.clear();
    return item;
}

} // namespace CalendarRows
