/*
 * Works out the bar's rectangles and its auto-hide moves from screen data passed in, without
 * touching a window or keeping state. shownRect() and hiddenLeft() give the two resting places,
 * isOuterEdge() tells whether sliding out would run onto a neighbouring screen, and autoHide()
 * turns that answer, the mouse and the present state into one move.
 */
#include "SidebarPlacement.h"

#include <algorithm>

int SidebarPlacement::screenIndex(int wanted, int screenCount)
{
    if (screenCount <= 0)
        return -1;
    return std::clamp(wanted, 0, screenCount - 1);
}

QRect SidebarPlacement::shownRect(const Screen &screen, int align, int barWidth)
{
    const QRect &area = screen.workArea;
    // Taken from the width because QRect::right() is one less than left + width: an area from 0,
    // 1920 wide, puts a bar of 150 at 1770.
    const int left = align == 1 ? area.left() + area.width() - barWidth : area.left();
    return QRect(left, area.top(), barWidth, area.height());
}

int SidebarPlacement::hiddenLeft(const Screen &screen, int align, int barWidth)
{
    const QRect &area = screen.workArea;
    // For that same area and bar this gives 1918 on the right and -148 on the left.
    return align == 1 ? area.left() + area.width() - kVisibleWhenHidden : area.left() + kVisibleWhenHidden - barWidth;
}

bool SidebarPlacement::isOuterEdge(const QList<Screen> &screens, int index, int align)
{
    if (index < 0 || index >= screens.size())
        return false;
    const QRect own = screens.at(index).geometry;
    for (int i = 0; i < screens.size(); ++i) {
        if (i == index)
            continue;
        const QRect other = screens.at(i).geometry;
        // Screens that share no row with this one cannot lie beside its edge.
        const bool overlapsVertically = other.top() <= own.bottom() && own.top() <= other.bottom();
        if (!overlapsVertically)
            continue;
        // The other screen lies beyond that edge (touching or overlapping it).
        if (align == 1 && other.left() <= own.right() + 1 && other.right() > own.right())
            return false;
        if (align == 0 && other.right() >= own.left() - 1 && other.left() < own.left())
            return false;
    }
    return true;
}

SidebarPlacement::Move SidebarPlacement::autoHide(bool mouseInside, bool autoHideOn, bool hidden, bool atShownPlace,
                                                  bool outerEdge)
{
    // The mouse comes before the other conditions, so a bar under it is not hidden.
    if (mouseInside)
        return atShownPlace ? Move::Stay : Move::Show;
    if (autoHideOn && !hidden)
        return outerEdge ? Move::Hide : Move::Stay;
    if (!autoHideOn && hidden)
        return Move::Show;
    return Move::Stay;
}

int SidebarPlacement::dockedLeft(const QRect &bar, const QRect &workArea, int widgetWidth)
{
    const int wanted = bar.left() + 10;
    const int rightmost = workArea.left() + workArea.width() - widgetWidth;
    // The left limit is applied last, so it wins when the widget is wider than the work area.
    return std::max(workArea.left(), std::min(wanted, rightmost));
}
