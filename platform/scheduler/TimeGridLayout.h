#pragma once

#include "SchedulerEvent.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRectF>

#include <utility>

// Where the events of a time line go: one column of kDayWidth pixels per day
// from the first day on. Each event covers the whole days it touches, so that
// an hour-long item still shows its caption, and takes the lowest lane that
// is free on its first day.
class TimeGridLayout
{
public:
    static constexpr int kDayWidth = 100;

    struct Bar
    {
        int event = -1; // index into the events given
        int lane = 0;
        QRectF rect;    // x from the first day's left edge, y from lane 0's top
        bool continuesLeft = false;  // starts before the first day
        bool continuesRight = false; // ends after the last day
    };

    TimeGridLayout(const QDate &firstDay, int dayCount, int laneHeight);

    QDate firstDay() const { return m_firstDay; }
    QDate lastDay() const { return m_firstDay.addDays(m_dayCount - 1); }
    int dayCount() const { return m_dayCount; }
    int width() const { return m_dayCount * kDayWidth; }
    QDateTime rangeStart() const;
    QDateTime rangeEnd() const; // the midnight after the last day

    // The days an event covers, counted from the first day: from the day of
    // its start to the day after its shown finish; a finish at midnight ends
    // there.
    std::pair<qint64, qint64> coveredDays(const SchedulerEvent &event) const;

    // Lanes for spans of days [first, last): each span, by its first day and
    // the longer of two first, takes the lowest lane free on its first day.
    static QList<int> assignLanes(const QList<std::pair<qint64, qint64>> &spans);
    // The day whose column holds x, kept inside the range.
    QDate dayAt(double x) const;

    // Bars for the events overlapping the range, in the order of the events.
    QList<Bar> arrange(const QList<SchedulerEvent> &events) const;
    // Lanes used by bars, at least one.
    static int laneCount(const QList<Bar> &bars);

private:
    QDate m_firstDay;
    int m_dayCount;
    int m_laneHeight;
};
