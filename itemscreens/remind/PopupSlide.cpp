/*
 * Moves a height up and down by a fixed step per call, with a state that decides which step
 * function has an effect.
 */
#include "PopupSlide.h"

#include <algorithm>

PopupSlide::PopupSlide(int targetHeight, int speed)
    : m_target(std::max(0, targetHeight))
    // A speed of 0 would leave the window growing for ever.
    , m_speed(std::max(1, speed))
{
}

// With target 100 and speed 30 the heights are 30, 60, 90, 100; the fourth call also returns Open.
PopupSlide::State PopupSlide::growStep()
{
    if (m_state != State::Growing)
        return m_state;
    if (m_height + m_speed < m_target) {
        m_height += m_speed;
    } else {
        m_height = m_target;
        m_state = State::Open;
    }
    return m_state;
}

PopupSlide::State PopupSlide::hideStep()
{
    if (m_state != State::Hiding)
        return m_state;
    const int rest = m_height - m_speed;
    if (rest <= 0) {
        m_height = 0;
        m_state = State::Closed;
    } else {
        m_height = rest;
    }
    return m_state;
}

void PopupSlide::startHide()
{
    if (m_state != State::Closed)
        m_state = State::Hiding;
}
