/*
 * Keeps one flag per place in a list that grows only when no place is free.
 */
#include "PopupSlots.h"

#include <algorithm>

int PopupSlots::take()
{
    int slot = int(m_taken.indexOf(false));
    if (slot < 0) {
        slot = int(m_taken.size());
        m_taken.append(false);
    }
    m_taken[slot] = true;
    return slot;
}

void PopupSlots::release(int slot)
{
    if (!isTaken(slot))
        return;
    m_taken[slot] = false;
    // Only free places at the end are dropped: releasing 1 of 0..2 keeps the length, then
    // releasing 2 leaves one entry.
    while (!m_taken.isEmpty() && !m_taken.last())
        m_taken.removeLast();
}

bool PopupSlots::isTaken(int slot) const
{
    return slot >= 0 && slot < m_taken.size() && m_taken.at(slot);
}

int PopupSlots::count() const
{
    return int(std::count(m_taken.cbegin(), m_taken.cend(), true));
}
