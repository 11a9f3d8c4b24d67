#pragma once

// The height of a pop-up as it grows from nothing to its full height, stays
// open and shrinks away again, one step per timer tick. The window keeps its
// bottom edge in place, so its top is always bottom - height.
class PopupSlide
{
public:
    enum class State { Growing, Open, Hiding, Closed };

    PopupSlide(int targetHeight, int speed);

    State state() const { return m_state; }
    int height() const { return m_height; }
    int targetHeight() const { return m_target; }

    // One tick of growing; the last one lands exactly on the full height.
    State growStep();
    // One tick of hiding; Closed once nothing would be left.
    State hideStep();
    // Stops growing or waiting and starts hiding; a closed slide stays closed.
    void startHide();

private:
    int m_target;
    int m_speed;
    int m_height = 0;
    State m_state = State::Growing;
};
