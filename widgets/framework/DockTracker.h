#pragma once

#include <QList>
#include <QRect>

// Decides, move by move, whether a dragged widget is docked in the bar and
// which notices the host gets: a widget that overlaps the bar horizontally
// is docked. It is locked once when it enters, gets a drag-over for every
// move over the bar, and is unlocked once when it leaves. Where it was
// dropped decides what follows: docked, it slides to its place in the bar.
class DockTracker
{
public:
    enum Notice { Locked, DragOver, Unlocked };

    explicit DockTracker(bool locked = false)
        : m_locked(locked)
    {
    }

    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    // One move of the widget to proposed, the bar spanning barLeft .. barLeft + barWidth.
    QList<Notice> move(const QRect &proposed, int barLeft, int barWidth);

private:
    bool m_locked;
};
