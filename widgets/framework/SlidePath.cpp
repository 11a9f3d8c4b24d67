/*
 * Computes the whole slide in advance as a list of points that is never empty: equal ends give
 * just the target.
 */
#include "SlidePath.h"

#include <algorithm>
#include <cmath>

namespace {

int stepTowards(int current, int target, int step)
{
    const int next = current + step;
    return step > 0 ? std::min(next, target) : std::max(next, target);
}

} // namespace

QList<QPoint> SlidePath::steps(const QPoint &from, const QPoint &to)
{
    // ceil rounds towards plus infinity: 25 pixels give steps of 3, but -25 gives -2, leaving the
    // last 5 to the appended target.
    const int dx = int(std::ceil((to.x() - from.x()) / double(kStepCount)));
    const int dy = int(std::ceil((to.y() - from.y()) / double(kStepCount)));
    QList<QPoint> path;
    QPoint at = from;
    for (int i = 0; i < kStepCount && at != to; ++i) {
        at = QPoint(stepTowards(at.x(), to.x(), dx), stepTowards(at.y(), to.y(), dy));
        path << at;
    }
    if (path.isEmpty() || path.last() != to)
        path << to;
    return path;
}
