#pragma once

#include <QImage>
#include <QMutex>

class QPainter;

// The pictures of the photo widget and the transition that brings its
// picture in: a 110 x 110 display drawn from the background and the target
// picture by the effect at the current progress (percent). The animation
// thread renders while the GUI thread paints, so every access holds the lock.
class DravelFrames
{
public:
    static constexpr int kSize = 110;

    // Effect choice after the current one: 0 keep it, 1 the random pick, 2 the
    // next; anything above the last effect starts again at 1.
    static int nextEffect(int effectType, int current, int randomPick);
    // The progress after progress with step: step further, 100 at most.
    static int advance(int progress, int step);

    void setBackground(const QImage &background);
    // The picture at rest: drawn at the top-left of the display, not stretched.
    void showPicture(const QImage &picture);

    // Starts a transition to picture with effect; the display shows the picture until the first frame.
    void begin(const QImage &picture, int effect);
    bool running() const;
    int progress() const;
    // Renders the frame at progress (100 at most); false when no transition
    // runs or it stands there already.
    bool setProgress(int progress);
    // Ends the transition; the display keeps its last frame.
    void finish();

    // Draws the display (the background while there is none) at 110 x 110.
    void paintDisplay(QPainter &painter, const QPoint &at) const;
    QImage display() const;

private:
    void render();

    mutable QMutex m_lock;
    QImage m_background;
    QImage m_display;
    QImage m_target;
    int m_effect = 0;
    int m_progress = 0;
    bool m_running = false;
};
