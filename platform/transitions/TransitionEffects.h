#pragma once

#include <QImage>
#include <QString>

class QPainter;

// The picture show's transition effects, numbered 1..kEffectCount; number 0
// (and any number out of range) is a plain cut. Every effect is a pure
// function of the two frames and the progress, so a transition can be drawn
// at any point without running it.
class TransitionEffects
{
public:
    static constexpr int kEffectCount = 172;

    enum class Family {
        Cut,
        Wipe,
        SlideIn,
        SlideOut,
        Push,
        Blinds,
        Checkerboard,
        ShapeGrow,
        ShapeShrink,
        Split,
        ZoomIn,
        ZoomOut,
        Clock,
        Dissolve,
        Fade,
        Interleave,
        RandomLines,
    };

    static Family familyOf(int effect);
    // The effect's name as the user picks it ("擦除（向右）"); empty for a cut.
    static QString nameOf(int effect);

    // Draws the transition from `from` to `to` at progress (0: all `from`,
    // 1: all `to`) over the painter's rectangle (0, 0, to.size()). Both
    // frames have the same size. A progress below 0 or not a number draws
    // `from`, one above 1 draws `to`.
    static void paint(QPainter &painter, const QImage &from, const QImage &to, int effect, double progress);
    // The same into a new image of the frames' size.
    static QImage render(const QImage &from, const QImage &to, int effect, double progress);
};
