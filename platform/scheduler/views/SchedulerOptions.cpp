/*
 * Corrects the layout settings, turns the work hours into the span of the time ruler, and moves
 * the settings to and from storage through functions the caller passes in. Loading ends with the
 * same correction that is offered on its own. The minute functions divide by the time scale, so
 * they need one that is not zero.
 */
#include "SchedulerOptions.h"

#include <algorithm>

namespace {

const char *const kDayKeys[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

} // namespace

SchedulerOptions SchedulerOptions::sanitized() const
{
    SchedulerOptions o = *this;
    if (std::find(std::begin(kRulerScales), std::end(kRulerScales), o.timeScale) == std::end(kRulerScales))
        o.timeScale = 30;
    // Equal times count as no work time too. Only the switch goes off; both times stay as they
    // were.
    if (!o.workStart.isValid() || !o.workFinish.isValid() || o.workFinish <= o.workStart)
        o.workTimeOnly = false;
    return o;
}

int SchedulerOptions::firstShownMinute() const
{
    if (!workTimeOnly)
        return 0;
    const int minute = workStart.hour() * 60 + workStart.minute();
    // Rounds down to a whole row: 8:10 is minute 490, and at 30 minutes a row it becomes 480, or
    // 8:00.
    return minute - minute % timeScale;
}

int SchedulerOptions::lastShownMinute() const
{
    if (!workTimeOnly)
        return 24 * 60;
    const int minute = workFinish.hour() * 60 + workFinish.minute();
    // Rounds up so that the last row is whole: 17:10 is minute 1030, which becomes 1050, or 17:30.
    return std::min(24 * 60, (minute + timeScale - 1) / timeScale * timeScale);
}

void SchedulerOptions::load(const ReadValue &read)
{
    timeScale = read(QStringLiteral("TimeScale"), timeScale).toInt();
    showRulerMinutes = read(QStringLiteral("TimeRulerMinutes"), showRulerMinutes).toBool();
    workTimeOnly = read(QStringLiteral("WorkTimeOnly"), workTimeOnly).toBool();
    const QTime start = read(QStringLiteral("WorkStart"), workStart).toTime();
    const QTime finish = read(QStringLiteral("WorkFinish"), workFinish).toTime();
    // A stored value that does not convert to a time leaves the current one in place.
    if (start.isValid())
        workStart = start;
    if (finish.isValid())
        workFinish = finish;
    workDays = 0;
    for (int day = 1; day <= 7; ++day) {
        if (read(QLatin1String(kDayKeys[day - 1]), day <= 5).toBool())
            workDays |= dayBit(day);
    }
    *this = sanitized();
}

void SchedulerOptions::store(const WriteValue &write) const
{
    write(QStringLiteral("TimeScale"), timeScale);
    write(QStringLiteral("TimeRulerMinutes"), showRulerMinutes);
    write(QStringLiteral("WorkTimeOnly"), workTimeOnly);
    write(QStringLiteral("WorkStart"), workStart);
    write(QStringLiteral("WorkFinish"), workFinish);
    for (int day = 1; day <= 7; ++day)
        write(QLatin1String(kDayKeys[day - 1]), isWorkDay(day));
}
