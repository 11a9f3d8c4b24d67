#pragma once

#include <QList>
#include <QRect>

// Where the bar stands and whether it may slide out of sight. The bar
// stands in a screen's work area (the part the desktop's panels leave
// free), at its left (align 0) or right (align 1) edge. It hides only at an
// edge no other screen adjoins: screens are told apart by where they stand,
// not by their order.
class SidebarPlacement
{
public:
    struct Screen
    {
        QRect geometry;
        QRect workArea;
    };

    static constexpr int kVisibleWhenHidden = 2;

    // The screen index to use: wanted limited to the screens present.
    static int screenIndex(int wanted, int screenCount);
    // The bar shown on the screen: the work area's height, at its edge.
    static QRect shownRect(const Screen &screen, int align, int barWidth);
    // The left edge when slid out: two pixels stay on the screen.
    static int hiddenLeft(const Screen &screen, int align, int barWidth);
    // No other screen adjoins that edge of the screen.
    static bool isOuterEdge(const QList<Screen> &screens, int index, int align);

    // The left edge of a docked widget on a bar shown at bar: ten pixels in
    // from the bar's left, but never past the work area's edges, so a widget
    // wider than the bar leaves none of itself off screen at either side.
    static int dockedLeft(const QRect &bar, const QRect &workArea, int widgetWidth);

    enum class Move { Stay, Show, Hide };
    // One look of the auto-hide timer.
    static Move autoHide(bool mouseInside, bool autoHideOn, bool hidden, bool atShownPlace, bool outerEdge);
};
