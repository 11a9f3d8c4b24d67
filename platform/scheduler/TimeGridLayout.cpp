/*
 * Turns events into bars on a grid of day columns. coveredDays reduces an event to whole days,
 * assignLanes stacks the spans that overlap, and arrange cuts them to the range and makes pixel
 * rectangles. Spans are half-open day numbers counted from the first day, so they may be negative
 * or pass the last day.
 */
#include "TimeGridLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <vector>

// At least one day, so that the bounds of the clamp in dayAt stay in order.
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

QDate TimeGridLayout::dayAt(double x) const
{
    // x = 250 gives day 2; x = -5 floors to -1 and is raised to 0.
    const int day = std::clamp(int(std::floor(x / kDayWidth)), 0, m_dayCount - 1);
    return m_firstDay.addDays(day);
}

std::pair<qint64, qint64> TimeGridLayout::coveredDays(const SchedulerEvent &event) const
{
    const QDateTime finish = event.shownFinish();
    const qint64 first = m_firstDay.daysTo(event.start.date());
    const QDate finishDay = finish.date();
    // With Monday as first day, Tuesday 22:00 to Wednesday 0:00 gives {1, 2}, while a finish at
    // 0:30 gives {1, 3}.
    const qint64 last = m_firstDay.daysTo(finish.time() == QTime(0, 0) ? finishDay.addDays(-1) : finishDay);
    return {first, std::max(first, last) + 1};
}

QList<int> TimeGridLayout::assignLanes(const QList<std::pair<qint64, qint64>> &spans)
{
    std::vector<int> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (spans.at(a).first != spans.at(b).first)
            return spans.at(a).first < spans.at(b).first;
        if (spans.at(a).second != spans.at(b).second)
            return spans.at(a).second > spans.at(b).second;
        // The index settles ties, as std::sort may otherwise order equal spans either way.
        return a < b;
    });
    using Busy = std::pair<qint64, int>; // the day a lane becomes free, the lane
    std::priority_queue<Busy, std::vector<Busy>, std::greater<Busy>> busy;
    std::priority_queue<int, std::vector<int>, std::greater<int>> freeLanes;
    int laneCount = 0;
    QList<int> lanes(spans.size(), 0);
    for (int index : order) {
        const auto [first, last] = spans.at(index);
        // The end is exclusive, so a lane is free again on that very day: [0, 3), [0, 1) and [1,
        // 2) get lanes 0, 1 and 1.
        while (!busy.empty() && busy.top().first <= first) {
            freeLanes.push(busy.top().second);
            busy.pop();
        }
        int lane;
        if (freeLanes.empty()) {
            lane = laneCount++;
        } else {
            lane = freeLanes.top();
            freeLanes.pop();
        }
        busy.push({last, lane});
        lanes[index] = lane;
    }
    return lanes;
}

QList<TimeGridLayout::Bar> TimeGridLayout::arrange(const QList<SchedulerEvent> &events) const
{
    QList<std::pair<qint64, qint64>> spans;
    QList<int> shown; // index of the event of each span
    spans.reserve(events.size());
    shown.reserve(events.size());
    for (int i = 0; i < events.size(); ++i) {
        const auto span = coveredDays(events.at(i));
        if (span.first < m_dayCount && span.second > 0) {
            spans.append(span);
            shown.append(i);
        }
    }
    // Lanes come from the uncut spans, so bars begun before the range go first. Only the rectangle
    // is cut: days -2 to 3 give x 0 and width 300.
    const QList<int> lanes = assignLanes(spans);
    QList<Bar> bars;
    bars.reserve(spans.size());
    for (int k = 0; k < spans.size(); ++k) {
        const auto [first, last] = spans.at(k);
        Bar bar;
        bar.event = shown.at(k);
        bar.lane = lanes.at(k);
        bar.continuesLeft = first < 0;
        bar.continuesRight = last > m_dayCount;
        const qint64 left = std::max<qint64>(0, first);
        const qint64 right = std::min<qint64>(m_dayCount, last);
        bar.rect = QRectF(double(left * kDayWidth), double(bar.lane) * m_laneHeight,
                          double((right - left) * kDayWidth), m_laneHeight);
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
