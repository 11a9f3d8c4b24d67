#include "TimeGridLayout.h"

#include "LaneLayout.h"

#include <algorithm>

namespace {

constexpr qint64 kMSecsPerDay = 24LL * 3600 * 1000;

} // namespace

TimeGridLayout::TimeGridLayout(const QDate &firstDay, int dayCount, int laneHeight)
    : m_firstDay(firstDay), m_dayCount(std::max(1, dayCount)), m_laneHeight(laneHeight)
{
}

QDateTime TimeGridLayout::rangeStart() const
{
    return m_firstDay.startOfDay();
}

QDateTime TimeGridLayout::rangeEnd() const
{
    return m_firstDay.addDays(m_dayCount).startOfDay();
}

double TimeGridLayout::xOf(const QDateTime &time) const
{
    // Days count as whole columns, so a day that is 23 or 25 hours long
    // still fills its column.
    const double days = double(m_firstDay.daysTo(time.date()))
        + double(time.time().msecsSinceStartOfDay()) / double(kMSecsPerDay);
    return days * kDayWidth;
}

QDate TimeGridLayout::dayAt(double x) const
{
    const int day = std::clamp(int(std::floor(x / kDayWidth)), 0, m_dayCount - 1);
    return m_firstDay.addDays(day);
}

QList<TimeGridLayout::Bar> TimeGridLayout::arrange(const QList<SchedulerEvent> &events) const
{
    const QDateTime from = rangeStart();
    const QDateTime to = rangeEnd();
    const double minWidthMSecs = double(kMinBarWidth) * kMSecsPerDay / kDayWidth;

    QList<LaneLayout::Item> items;
    items.reserve(events.size());
    for (const SchedulerEvent &event : events) {
        QDateTime finish = event.shownFinish();
        const QDateTime shortest = event.start.addMSecs(qint64(minWidthMSecs));
        if (finish < shortest)
            finish = shortest;
        items.append({event.start, finish});
    }

    const QList<LaneLayout::Placement> placements = LaneLayout::arrange(items, from, to);
    QList<Bar> bars;
    bars.reserve(placements.size());
    const double right = width();
    for (const LaneLayout::Placement &placement : placements) {
        const SchedulerEvent &event = events.at(placement.item);
        const double startX = xOf(event.start);
        const double finishX = xOf(items.at(placement.item).finish);
        Bar bar;
        bar.event = placement.item;
        bar.lane = placement.lane;
        bar.continuesLeft = startX < 0;
        bar.continuesRight = finishX > right;
        const double left = std::max(0.0, startX);
        const double barRight = std::min(right, finishX);
        bar.rect = QRectF(left, double(placement.lane) * m_laneHeight, std::max(0.0, barRight - left),
                          m_laneHeight);
        bars.append(bar);
    }
    return bars;
}

int TimeGridLayout::laneCount(const QList<Bar> &bars)
{
    int lanes = 1;
    for (const Bar &bar : bars)
        lanes = std::max(lanes, bar.lane + 1);
    return lanes;
}
