#pragma once

#include <QList>
#include <QPoint>

// The places a widget passes through when it slides to its place in the bar:
// on each axis steps of a tenth of the way (rounded up), at most ten, none
// passing the target, and the target itself last.
class SlidePath
{
public:
    static QList<QPoint> steps(const QPoint &from, const QPoint &to);

    static constexpr int kStepCount = 10;
    static constexpr int kStepInterval = 10; // milliseconds
};
