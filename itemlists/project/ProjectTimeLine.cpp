/*
 * Turns stored items into scheduler events and reads id, kind and status back out of an event's
 * custom fields, so that an event can be traced to its item. The eventOf overloads differ in the
 * kind and status they pass to make, which holds the date rules for all of them.
 */
#include "ProjectTimeLine.h"

const QString ProjectTimeLine::kID = QStringLiteral("ID");
const QString ProjectTimeLine::kJovType = QStringLiteral("JovType");
const QString ProjectTimeLine::kStatus = QStringLiteral("Status");

std::optional<SchedulerEvent> ProjectTimeLine::make(const QString &id, const QString &title, TDateTime beginDT,
                                                    TDateTime endDT, int kind, int status)
{
    // A time of 0 or below means not set, so callers must expect an empty result.
    if (beginDT <= 0 || endDT <= 0)
        return std::nullopt;
    SchedulerEvent event;
    event.id = id;
    event.caption = title;
    event.start = DateTimeUtils::toQDateTime(beginDT);
    // An item from 09:00 to 09:00, or to 08:30, is shown from 09:00 to 09:01.
    event.finish = endDT > beginDT ? DateTimeUtils::toQDateTime(endDT) : event.start.addSecs(60);
    event.setCustom(kID, id);
    event.setCustom(kJovType, kind);
    event.setCustom(kStatus, status);
    return event;
}

std::optional<SchedulerEvent> ProjectTimeLine::eventOf(const TAwait &await)
{
    return make(await.AwaitID, await.Title, await.BeginDT, await.EndDT, Await, -1);
}

std::optional<SchedulerEvent> ProjectTimeLine::eventOf(const TTask &task)
{
    // Both task kinds share one record type; IsConsign alone tells them apart.
    return make(task.TaskID, task.Title, task.BeginDT, task.EndDT, task.IsConsign ? Delegation : Task, task.Status);
}

std::optional<SchedulerEvent> ProjectTimeLine::eventOf(const TCalendar &calendar)
{
    return make(calendar.CalendarID, calendar.Title, calendar.BeginDT, calendar.EndDT, Calendar, calendar.Status);
}

QString ProjectTimeLine::idOf(const SchedulerEvent &event)
{
    return event.custom(kID).toString();
}

int ProjectTimeLine::kindOf(const SchedulerEvent &event)
{
    return event.custom(kJovType).toInt();
}

int ProjectTimeLine::statusOf(const SchedulerEvent &event)
{
    const QVariant status = event.custom(kStatus);
    // An event without the field reads as -1, like a to-do item.
    return status.isValid() ? status.toInt() : -1;
}
