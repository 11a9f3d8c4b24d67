#pragma once

#include "SchedulerEvent.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRectF>

// Where the events of a time line go: one column of kDayWidth pixels per day
// from the first day on, each event a bar at its exact times in the lowest
// lane that is free where the bar starts. Bars too short to see are drawn
// kMinBarWidth wide, and lanes are given by what is drawn, so two short bars
// never cover each other.
class TimeGridLayout
{
public:
    static constexpr int kDayWidth = 100;
    static constexpr int kMinBarWidth = 8;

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

    double xOf(const QDateTime &time) const;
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
