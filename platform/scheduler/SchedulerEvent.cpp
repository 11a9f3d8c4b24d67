/*
 * Turns stored type numbers into the enum and works out the finish views draw, so that 10:00 to
 * 10:00 is drawn until 10:01.
 */
#include "SchedulerEvent.h"

SchedulerEventType SchedulerEventTypeFromInt(int value)
{
    if (value < static_cast<int>(SchedulerEventType::None) || value > static_cast<int>(SchedulerEventType::Custom))
        return SchedulerEventType::None;
    return static_cast<SchedulerEventType>(value);
}

QDateTime SchedulerEvent::shownFinish() const
{
    const QDateTime shortest = start.addSecs(60);
    if (!finish.isValid() || finish < shortest)
        return shortest;
    return finish;
}
