#include "SchedulerOptions.h"

#include <algorithm>

SchedulerOptions SchedulerOptions::sanitized() const
{
    SchedulerOptions o = *this;
    if (std::find(std::begin(kRulerScales), std::end(kRulerScales), o.timeScale) == std::end(kRulerScales))
        o.timeScale = 30;
    if (!o.workStart.isValid() || !o.workFinish.isValid() || o.workFinish <= o.workStart)
        o.workTimeOnly = false;
    return o;
}

int SchedulerOptions::firstShownMinute() const
{
    if (!workTimeOnly)
        return 0;
    const int minute = workStart.hour() * 60 + workStart.minute();
    return minute - minute % timeScale;
}

int SchedulerOptions::lastShownMinute() const
{
    if (!workTimeOnly)
        return 24 * 60;
    const int minute = workFinish.hour() * 60 + workFinish.minute();
    return std::min(24 * 60, (minute + timeScale - 1) / timeScale * timeScale);
}
