#pragma once

#include <QDateTime>
#include <QList>

// Places the overlapping events of one day column side by side. Events that
// overlap, directly or through others, form a group that shares the column's
// width in equal lanes; each event takes the leftmost lane free at its start.
//
// It works on instants (milliseconds since the epoch) that the caller turns
// each event's times into once: turning a local time into an instant asks the
// C library for the time zone, and a month's columns look at every event.
class LaneLayout
{
public:
    struct Item
    {
        Item(qint64 startMs, qint64 finishMs)
            : start(startMs)
            , finish(finishMs)
        {
        }
        Item(const QDateTime &startTime, const QDateTime &finishTime)
            : start(startTime.toMSecsSinceEpoch())
            , finish(finishTime.toMSecsSinceEpoch())
        {
        }

        qint64 start;
        qint64 finish; // as shown: at least one minute after start
    };

    struct Placement
    {
        int item = -1;      // index into the items given
        int lane = 0;       // 0 is leftmost
        int laneCount = 1;  // lanes of the item's group
        double left = 0.0;  // share of the column's width, 0..1
        double width = 1.0;

        friend bool operator==(const Placement &, const Placement &) = default;
    };

    // Placements for the items that overlap [from, to), in the order of the
    // items. An item ending where another starts does not overlap it.
    static QList<Placement> arrange(const QList<Item> &items, qint64 from, qint64 to);
    static QList<Placement> arrange(const QList<Item> &items, const QDateTime &from, const QDateTime &to)
    {
        return arrange(items, from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
    }
};
