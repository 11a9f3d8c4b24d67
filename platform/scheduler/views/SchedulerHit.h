#pragma once

#include "SchedulerEvent.h"

#include <QDateTime>
#include <QRect>

// What lies under a point of a scheduler view.
struct SchedulerHit
{
    enum class Area {
        None,
        DayHeader,
        AllDayCell,  // the all-day row of a day view
        TimeCell,    // one ruler step of a day column
        TimeRuler,   // the time ruler at the left of a day view
        MonthCell,
        TimeLineDay, // a day's free space on the time line
        Event,
        EventStart,  // the upper edge of an event: resizes its start
        EventFinish, // the lower edge: resizes its finish
    };

    Area area = Area::None;
    QDate date;
    QDateTime time;  // TimeCell and events: the start of the step under the point
    int event = -1;  // index into the view's boxes; on the time line, into its shown events

    bool onEvent() const { return area == Area::Event || area == Area::EventStart || area == Area::EventFinish; }
};

// One event as a view shows it.
struct SchedulerEventBox
{
    SchedulerEvent event;
    QRect rect;
};
