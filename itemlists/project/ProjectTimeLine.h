#pragma once

#include "DataInterface.h"
#include "SchedulerEvent.h"

#include <optional>

// The items of a project as events of the project view's time line. Each
// event keeps the item's id in the custom field "ID", its kind in
// "JovType" (2 to-do item, 3 work task, 4 delegated task, 5 calendar item)
// and its status in "Status" (-1 for to-do items).
class ProjectTimeLine
{
public:
    enum Kind { Await = 2, Task = 3, Delegation = 4, Calendar = 5 };

    static const QString kID;
    static const QString kJovType;
    static const QString kStatus;

    // Nothing for an item without a begin or an end; an item that ends
    // when it begins (or before) is shown one minute long.
    static std::optional<SchedulerEvent> eventOf(const TAwait &await);
    static std::optional<SchedulerEvent> eventOf(const TTask &task);
    static std::optional<SchedulerEvent> eventOf(const TCalendar &calendar);

    static QString idOf(const SchedulerEvent &event);
    static int kindOf(const SchedulerEvent &event);
    static int statusOf(const SchedulerEvent &event);

private:
    static std::optional<SchedulerEvent> make(const QString &id, const QString &title, TDateTime beginDT,
                                              TDateTime endDT, int kind, int status);
};
