#pragma once

#include <QList>

// The places of the open pop-ups, counted upwards from the bottom of the work
// area. A new pop-up takes the lowest free place, so it never covers one that
// is still open, and a place comes free when its pop-up closes.
class PopupSlots
{
public:
    // The lowest free place; it is taken from now on.
    int take();
    // Frees a taken place; anything else changes nothing.
    void release(int slot);
    bool isTaken(int slot) const;
    // The number of taken places.
    int count() const;

private:
    QList<bool> m_taken;
};
