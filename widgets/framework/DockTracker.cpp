/*
 * Compares half-open horizontal spans: with a bar at 100 and 200 wide, a widget whose left is 300
 * only touches it and stays undocked.
 */
#include "DockTracker.h"

QList<DockTracker::Notice> DockTracker::move(const QRect &proposed, int barLeft, int barWidth)
{
    QList<Notice> notices;
    const bool overBar = proposed.left() < barLeft + barWidth && barLeft < proposed.left() + proposed.width();
    if (overBar) {
        if (!m_locked)
            notices << Locked;
        m_locked = true;
        notices << DragOver;
    } else if (m_locked) {
        m_locked = false;
        notices << Unlocked;
    }
    return notices;
}
