#pragma once

#include "DataInterface.h"
#include "SchedulerEvent.h"

#include <optional>

// How a calendar item becomes an event of the calendar's scheduler and what
// of an event goes back into the item. Holidays share the model; they carry
// CalendarFeast = 1, calendar items 0.
namespace CalendarRows {

// The id the event editor gave the item it stored; the post of the event
// takes it as the event's id (an occurrence split off its series is posted
// under an id of the scheduler's before it becomes the stored item).
inline constexpr const char *kEditedIdField = "EditedCalendarID";

// A date the scheduler can show: not the no-date value, a real day.
bool IsValidDate(TDateTime value);

// The event of an item; none when its begin or end is no valid date. An
// event type outside 0..4 is corrected to 0 in calendar as well. An item
// from midnight to the next midnight is an all-day event; one shorter than a
// minute is shown a minute long (SchedulerEvent::shownFinish) and keeps its
// stored end.
std::optional<SchedulerEvent> FromCalendar(TCalendar &calendar);

// What the scheduler changes of an item: title, begin, end, event type, series
// and recurrence. The other fields (location and state among them) are the
// editor's and keep their stored values.
void ToCalendar(const SchedulerEvent &event, TCalendar &calendar);

// The item that stands for one occurrence taken out of series: the series'
// fields under newId, no recurrence of its own, and no reminder (the
// reminder belongs to the series).
TCalendar OccurrenceItem(const TCalendar &series, const QString &newId);

} // namespace CalendarRows
