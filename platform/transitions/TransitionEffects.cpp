/*
 * Draws one frame of a numbered picture transition and names the effects in Chinese. A number is
 * looked up in a table built once, and the entry it yields, a family with three integers, steers
 * both the naming and the drawing. Drawing first settles the ends of the progress, then switches
 * on the family: many families turn the progress into a clip path or a cell mask that lets one
 * frame through over the other, while the rest move, scale or blend whole frames. Only constant
 * tables outlive a call, so frames may be drawn in any order.
 */
#include "TransitionEffects.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Family = TransitionEffects::Family;

// The direction an effect moves in.
enum Dir { Right, Left, Down, Up, DownRight, DownLeft, UpRight, UpLeft };

// The values index the shape names in nameOf, and makeTable loops from the first to the last, so a
// new shape needs a name and a branch in shapeArea too.
enum Shape { Rectangle, Ellipse, Diamond, Cross };

// Where a shape or a zoom starts from.
enum Anchor { Centre, TopLeft, TopRight, BottomLeft, BottomRight, TopEdge, BottomEdge, LeftEdge, RightEdge };

// One row of the effect table. makeTable fills it by position, so the order of the members
// matters.
struct Effect
{
    // A default-built Effect is a cut, which is what effectOf returns for a number outside the
    // table.
    Family family = Family::Cut;
    int dir = 0;   // Dir, or an orientation (0 horizontal, 1 vertical), or a start angle index
    int param = 0; // a count, a size, a shape
    int extra = 0; // an anchor, a sense of turning, open/close
};

// The effects in their numbering order: each family with its directions and parameters.
std::vector<Effect> makeTable()
{
    // The position in this vector plus one is the public effect number, so a row inserted before
    // others renumbers them: the wipes are 1 to 8, the inward slides 9 to 16, the outward slides
    // 17 to 24.
    std::vector<Effect> table;
    const auto add = [&table](Family family, int dir, int param = 0, int extra = 0) {
        table.push_back({family, dir, param, extra});
    };
    for (int d = Right; d <= UpLeft; ++d)
        add(Family::Wipe, d);
    for (int d = Right; d <= UpLeft; ++d)
        add(Family::SlideIn, d);
    for (int d = Right; d <= UpLeft; ++d)
        add(Family::SlideOut, d);
    // Stops at the last straight direction: a diagonal push would leave two corners of the frame
    // covered by neither picture.
    for (int d = Right; d <= Up; ++d)
        add(Family::Push, d);
    // The inner loop varies fastest: 29 to 33 are the five band counts moving right, and 34 starts
    // the same counts moving left.
    for (int d = Right; d <= Up; ++d) {
        for (int bands : {4, 8, 12, 16, 24})
            add(Family::Blinds, d, bands);
    }
    for (int d = Right; d <= Up; ++d) {
        for (int cell : {16, 32, 48, 64})
            add(Family::Checkerboard, d, cell);
    }
    for (Family family : {Family::ShapeGrow, Family::ShapeShrink}) {
        for (int shape = Rectangle; shape <= Cross; ++shape) {
            // Stops at BottomRight, so shapes start from the centre or a corner. Four shapes by
            // five anchors take 20 numbers: 65 to 84 growing, 85 to 104 shrinking.
            for (int anchor = Centre; anchor <= BottomRight; ++anchor)
                add(family, 0, shape, anchor);
        }
    }
    // Orientation 2 makes splitArea draw both bands at once, which gives a cross.
    for (int orientation = 0; orientation < 3; ++orientation) {
        for (int closing = 0; closing < 2; ++closing)
            add(Family::Split, orientation, 0, closing);
    }
    for (Family family : {Family::ZoomIn, Family::ZoomOut}) {
        for (int anchor = Centre; anchor <= RightEdge; ++anchor)
            add(family, 0, 0, anchor);
    }
    for (int start = 0; start < 4; ++start) {
        for (int sectors : {1, 2, 4}) {
            for (int counter = 0; counter < 2; ++counter)
                add(Family::Clock, start, sectors, counter);
        }
    }
    for (int block : {2, 4, 8, 16, 32, 64})
        add(Family::Dissolve, 0, block);
    add(Family::Fade, 0, 0);
    add(Family::Fade, 0, 1); // through black
    for (int orientation = 0; orientation < 2; ++orientation) {
        for (int stripes : {4, 8, 16, 32})
            add(Family::Interleave, orientation, stripes);
    }
    for (int orientation = 0; orientation < 2; ++orientation) {
        for (int thickness : {2, 8})
            add(Family::RandomLines, orientation, thickness);
    }
    return table;
}

const std::vector<Effect> &table()
{
    // Built on the first call and shared afterwards; a local static is initialised once even with
    // several threads. The assertion ties kEffectCount to the loops above, so changing a loop
    // means changing the constant too.
    static const std::vector<Effect> effects = [] {
        std::vector<Effect> made = makeTable();
        Q_ASSERT(int(made.size()) == TransitionEffects::kEffectCount);
        return made;
    }();
    return effects;
}

Effect effectOf(int number)
{
    // Numbers start at 1 and the vector at 0. Anything outside, zero and negatives included,
    // becomes a cut instead of a bad index.
    if (number < 1 || number > int(table().size()))
        return Effect();
    return table()[number - 1];
}

// Points the way the effect moves, with y growing downwards. Diagonals are not of unit length,
// because callers scale x by the width and y by the height separately.
QPointF dirVector(int dir)
{
    switch (dir) {
    case Right: return {1, 0};
    case Left: return {-1, 0};
    case Down: return {0, 1};
    case Up: return {0, -1};
    case DownRight: return {1, 1};
    case DownLeft: return {-1, 1};
    case UpRight: return {1, -1};
    case UpLeft: return {-1, -1};
    }
    return {1, 0};
}

QPointF anchorPoint(int anchor, qreal w, qreal h)
{
    switch (anchor) {
    case TopLeft: return {0, 0};
    case TopRight: return {w, 0};
    case BottomLeft: return {0, h};
    case BottomRight: return {w, h};
    case TopEdge: return {w / 2, 0};
    case BottomEdge: return {w / 2, h};
    case LeftEdge: return {0, h / 2};
    case RightEdge: return {w, h / 2};
    default: return {w / 2, h / 2};
    }
}

// The part of a w x h rectangle a wipe in dir has uncovered at progress p.
QPainterPath wipeArea(int dir, qreal w, qreal h, qreal p)
{
    QPainterPath path;
    switch (dir) {
    case Right: path.addRect(QRectF(0, 0, w * p, h)); break;
    case Left: path.addRect(QRectF(w - w * p, 0, w * p, h)); break;
    case Down: path.addRect(QRectF(0, 0, w, h * p)); break;
    case Up: path.addRect(QRectF(0, h - h * p, w, h * p)); break;
    default: {
        // A diagonal edge sweeps from the starting corner to the opposite one.
        const QPointF v = dirVector(dir);
        // Moving right starts at the left side and moving down at the top, so DownRight starts at
        // (0, 0) and UpLeft at (w, h).
        const QPointF corner(v.x() > 0 ? 0 : w, v.y() > 0 ? 0 : h);
        // At p = 0.5 the triangle's legs are w and h long, so its slanted edge is the frame's
        // diagonal; at p = 1 they are 2w and 2h, and that edge just touches the far corner.
        const qreal reach = 2 * p;
        const QPointF a(corner.x() + v.x() * w * reach, corner.y());
        const QPointF b(corner.x(), corner.y() + v.y() * h * reach);
        path.moveTo(corner);
        path.lineTo(a);
        path.lineTo(b);
        path.closeSubpath();
        break;
    }
    }
    return path;
}

// Here rx and ry are half the sides of a rectangle round c that the shape must contain. Each
// branch enlarges its figure until it reaches that rectangle's corners; otherwise the corners
// would pop in at the end of the transition.
QPainterPath shapeArea(int shape, const QPointF &c, qreal rx, qreal ry)
{
    QPainterPath path;
    switch (shape) {
    case Ellipse:
        // The corner (rx, ry) lies on this ellipse: 1/2 + 1/2 = 1.
        path.addEllipse(c, rx * M_SQRT2, ry * M_SQRT2);
        break;
    case Diamond: {
        const QPolygonF diamond{{c.x(), c.y() - 2 * ry}, {c.x() + 2 * rx, c.y()}, {c.x(), c.y() + 2 * ry},
                                {c.x() - 2 * rx, c.y()}};
        path.addPolygon(diamond);
        path.closeSubpath();
        break;
    }
    case Cross: {
        const qreal far = 1e6;
        path.addRect(QRectF(c.x() - far, c.y() - ry, 2 * far, 2 * ry));
        path.addRect(QRectF(c.x() - rx, c.y() - far, 2 * rx, 2 * far));
        // The arms overlap round c; under the path's default odd-even rule that overlap would be a
        // hole.
        path.setFillRule(Qt::WindingFill);
        break;
    }
    default:
        path.addRect(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry));
        break;
    }
    return path;
}

// Measures from the anchor to the farther side on each axis, so that scale 1 covers the frame. For
// w = 161 the centre gives rx = 80.5, a left corner rx = 161.
QPainterPath shapeAt(const Effect &e, qreal w, qreal h, qreal scale)
{
    const QPointF c = anchorPoint(e.extra, w, h);
    const qreal rx = std::max(c.x(), w - c.x()) * scale;
    const qreal ry = std::max(c.y(), h - c.y()) * scale;
    return shapeArea(e.param, c, rx, ry);
}

// Blinds and checkerboards: one wipe per cell, the cells of a checkerboard's
// second colour starting half way.
QPainterPath cellWipes(const Effect &e, qreal w, qreal h, qreal p, bool checker)
{
    const bool across = e.dir == Right || e.dir == Left;
    // Blinds cut the frame into param bands along the movement and span it the other way; a
    // checkerboard has square cells of param pixels.
    const qreal cellW = checker ? e.param : (across ? w / e.param : w);
    const qreal cellH = checker ? e.param : (across ? h : h / e.param);
    QPainterPath path;
    int row = 0;
    for (qreal y = 0; y < h; y += cellH, ++row) {
        int col = 0;
        // The last cells may stick out of the frame: 161 pixels in cells of 16 make 11 columns,
        // the last starting at 160. The path merely clips an image of the frame's size, so the
        // excess does not show.
        for (qreal x = 0; x < w; x += cellW, ++col) {
            qreal local = p;
            // Cells of the first colour run their wipe in the first half, the others in the
            // second. At p = 0.25 the local values are 0.5 and 0, at p = 0.75 they are 1 and 0.5.
            if (checker)
                local = std::clamp((p - ((row + col) % 2) * 0.5) * 2, 0.0, 1.0);
            if (local <= 0)
                continue;
            path.addPath(wipeArea(e.dir, cellW, cellH, local).translated(x, y));
        }
    }
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Opening grows from the middle; closing comes in from two opposite sides, each strip taking half
// of the covered length, so that they meet at p = 1.
QPainterPath splitArea(const Effect &e, qreal w, qreal h, qreal p)
{
    const bool closing = e.extra != 0;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const auto band = [&](bool horizontal) {
        if (horizontal) {
            if (closing) {
                path.addRect(QRectF(0, 0, w * p / 2, h));
                path.addRect(QRectF(w - w * p / 2, 0, w * p / 2, h));
            } else {
                path.addRect(QRectF((w - w * p) / 2, 0, w * p, h));
            }
        } else {
            if (closing) {
                path.addRect(QRectF(0, 0, w, h * p / 2));
                path.addRect(QRectF(0, h - h * p / 2, w, h * p / 2));
            } else {
                path.addRect(QRectF(0, (h - h * p) / 2, w, h * p));
            }
        }
    };
    // Orientation 2 passes both tests. Its bands overlap, and the winding fill set above keeps the
    // overlap inside the area.
    if (e.dir != 1)
        band(true);
    if (e.dir != 0)
        band(false);
    return path;
}

QPainterPath clockArea(const Effect &e, qreal w, qreal h, qreal p)
{
    // Qt counts arc angles anticlockwise from three o'clock, so these are 12, 3, 6 and 9 o'clock,
    // in the order of the names in nameOf.
    static const qreal startAngles[] = {90, 0, 270, 180};
    const QPointF c(w / 2, h / 2);
    // The whole diagonal as radius, twice the distance from the centre to a corner, keeps the arc
    // outside the frame, so only the straight edges of a sector are seen.
    const qreal r = std::hypot(w, h);
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const qreal sector = 360.0 / e.param;
    // A negative sweep turns clockwise. With 4 sectors at p = 0.5 each slice sweeps 45 of its 90
    // degrees.
    const qreal sweep = (e.extra ? 1 : -1) * sector * p;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int s = 0; s < e.param; ++s) {
        const qreal start = startAngles[e.dir] + (e.extra ? 1 : -1) * s * sector;
        path.moveTo(c);
        path.arcTo(circle, start, sweep);
        path.closeSubpath();
    }
    return path;
}

// The first share of cells (blocks or lines) in an order fixed by the effect,
// so that every drawing of one transition uncovers the same cells: a mask of
// one pixel a cell, opaque where `to` shows. A mask rather than a clip path,
// as a full screen of two-pixel blocks is half a million cells.
QImage scatteredCells(int effect, int columns, int rows, qreal p)
{
    std::vector<int> order(size_t(columns) * rows);
    std::iota(order.begin(), order.end(), 0);
    // Seeded from the effect and the cell count alone, so the shuffle repeats for each frame of a
    // transition. As p rises the shown prefix gets longer, and no cell goes back to the old
    // picture.
    std::mt19937 random(unsigned(effect) * 7919u + unsigned(order.size()));
    std::shuffle(order.begin(), order.end(), random);
    // Rounds down: of 6 cells, p = 0.25 shows 1, p = 0.5 shows 3 and p = 0.75 shows 4. The clamp
    // keeps the count within the vector.
    const size_t shown = size_t(std::floor(std::clamp(p, 0.0, 1.0) * order.size()));
    QImage mask(columns, rows, QImage::Format_Alpha8);
    mask.fill(0);
    // Cells are numbered along the rows: with 3 columns, cell 5 is row 1, column 2.
    for (size_t i = 0; i < shown; ++i)
        mask.scanLine(order[i] / columns)[order[i] % columns] = 0xff;
    return mask;
}

// `to` over `from` where the cell mask is opaque, each mask pixel covering cellW x cellH.
void drawMasked(QPainter &painter, const QImage &from, const QImage &to, const QImage &cells, qreal cellW, qreal cellH)
{
    // A separate copy to cut holes in; painting on it leaves `to` whole. The alpha channel lets
    // `from` show through the cleared cells.
    QImage over = to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter masking(&over);
        // DestinationIn multiplies the picture already there by the mask's alpha. It acts only
        // inside the drawn rectangle, so callers round their cell counts up until the mask covers
        // the frame.
        masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        masking.setRenderHint(QPainter::SmoothPixmapTransform, false);
        masking.drawImage(QRectF(0, 0, cells.width() * cellW, cells.height() * cellH), cells);
    }
    painter.drawImage(0, 0, from);
    painter.drawImage(0, 0, over);
}

// The area is intersected with a clip the caller may have set, and restore brings that one back.
void drawClipped(QPainter &painter, const QImage &under, const QImage &over, const QPainterPath &area)
{
    painter.drawImage(0, 0, under);
    painter.save();
    painter.setClipPath(area, Qt::IntersectClip);
    painter.drawImage(0, 0, over);
    painter.restore();
}

// The image scaled into the rectangle that moves from the anchor point (scale 0) to the whole frame (scale 1).
void drawZoomed(QPainter &painter, const QImage &image, const QPointF &anchor, qreal scale)
{
    const qreal w = image.width();
    const qreal h = image.height();
    // Keeps the anchor in place: anchor * (1 - scale) + anchor * scale = anchor. An image 1920
    // wide, zoomed from the centre at 0.5, spans 960 pixels from x = 480.
    const QRectF target(anchor.x() * (1 - scale), anchor.y() * (1 - scale), w * scale, h * scale);
    if (target.width() >= 1 && target.height() >= 1)
        painter.drawImage(target, image);
}

} // namespace

TransitionEffects::Family TransitionEffects::familyOf(int effect)
{
    return effectOf(effect).family;
}

// Reads the same table entry as paint. The entry's integers index the word arrays directly, so
// their order must follow Dir, Shape, Anchor, the split orientations and startAngles.
QString TransitionEffects::nameOf(int effect)
{
    static const char *const dirs[] = {"向右", "向左", "向下", "向上", "向右下", "向左下", "向右上", "向左上"};
    static const char *const shapes[] = {"矩形", "椭圆", "菱形", "十字"};
    static const char *const anchors[] = {"中心", "左上角", "右上角", "左下角", "右下角", "上边", "下边", "左边", "右边"};
    static const char *const splits[] = {"左右", "上下", "十字"};
    static const char *const clockStarts[] = {"12 点", "3 点", "6 点", "9 点"};
    const Effect e = effectOf(effect);
    const auto u = [](const char *text) { return QString::fromUtf8(text); };
    const auto named = [](const QString &family, const QString &detail) -> QString {
        return family + QStringLiteral("（") + detail + QStringLiteral("）");
    };
    switch (e.family) {
    case Family::Cut: return QString();
    case Family::Wipe: return named(QStringLiteral("擦除"), u(dirs[e.dir]));
    case Family::SlideIn: return named(QStringLiteral("滑入"), u(dirs[e.dir]));
    case Family::SlideOut: return named(QStringLiteral("滑出"), u(dirs[e.dir]));
    case Family::Push: return named(QStringLiteral("推入"), u(dirs[e.dir]));
    case Family::Blinds:
        return named(QStringLiteral("百叶窗"), u(dirs[e.dir]) + QStringLiteral("，%1 叶").arg(e.param));
    case Family::Checkerboard:
        return named(QStringLiteral("棋盘"), u(dirs[e.dir]) + QStringLiteral("，%1 像素").arg(e.param));
    case Family::ShapeGrow: return named(u(shapes[e.param]) + QStringLiteral("展开"), u(anchors[e.extra]));
    case Family::ShapeShrink: return named(u(shapes[e.param]) + QStringLiteral("收缩"), u(anchors[e.extra]));
    case Family::Split:
        return named(QStringLiteral("分割"), u(splits[e.dir]) + (e.extra ? QStringLiteral("合拢") : QStringLiteral("展开")));
    case Family::ZoomIn: return named(QStringLiteral("放大"), u(anchors[e.extra]));
    case Family::ZoomOut: return named(QStringLiteral("缩小"), u(anchors[e.extra]));
    case Family::Clock:
        return named(QStringLiteral("时钟"), u(clockStarts[e.dir]) + QStringLiteral("起，%1 扇，").arg(e.param)
                                                 + (e.extra ? QStringLiteral("逆时针") : QStringLiteral("顺时针")));
    case Family::Dissolve: return named(QStringLiteral("溶解"), QStringLiteral("%1 像素").arg(e.param));
    case Family::Fade: return e.param ? QStringLiteral("经黑色淡入") : QStringLiteral("淡入");
    case Family::Interleave:
        return named(QStringLiteral("交错"), (e.dir ? QStringLiteral("纵向") : QStringLiteral("横向"))
                                                 + QStringLiteral(" %1 条").arg(e.param));
    case Family::RandomLines:
        return named(e.dir ? QStringLiteral("随机竖线") : QStringLiteral("随机横线"), QStringLiteral("%1 像素").arg(e.param));
    }
    return QString();
}

void TransitionEffects::paint(QPainter &painter, const QImage &from, const QImage &to, int effect, double progress)
{
    const Effect e = effectOf(effect);
    // The progress comes from callers this code cannot vouch for: a value
    // that is not a number counts as not started, and nothing below sees one
    // outside (0, 1), since cell counts and buffer indexes are made from it.
    if (std::isnan(progress))
        progress = 0;
    // A cut shows the new picture even at progress 0, so its test comes before the one for the
    // start.
    if (e.family == Family::Cut || progress >= 1) {
        painter.drawImage(0, 0, to);
        return;
    }
    if (progress <= 0) {
        painter.drawImage(0, 0, from);
        return;
    }
    const qreal p = progress;
    const qreal w = to.width();
    const qreal h = to.height();
    // Undone at the end, so the hint and opacity set below do not leak into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (e.family) {
    case Family::Wipe:
        drawClipped(painter, from, to, wipeArea(e.dir, w, h, p));
        break;
    case Family::SlideIn: {
        const QPointF v = dirVector(e.dir);
        painter.drawImage(0, 0, from);
        // Starts one frame back and arrives at (0, 0): moving right at p = 0.25 on 1920 pixels, x
        // is -1440.
        painter.drawImage(QPointF(-v.x() * w * (1 - p), -v.y() * h * (1 - p)), to);
        break;
    }
    case Family::SlideOut: {
        const QPointF v = dirVector(e.dir);
        painter.drawImage(0, 0, to);
        painter.drawImage(QPointF(v.x() * w * p, v.y() * h * p), from);
        break;
    }
    case Family::Push: {
        const QPointF v = dirVector(e.dir);
        // The two offsets differ by one frame, w * p + w * (1 - p) = w, so the pictures stay edge
        // to edge.
        painter.drawImage(QPointF(v.x() * w * p, v.y() * h * p), from);
        painter.drawImage(QPointF(-v.x() * w * (1 - p), -v.y() * h * (1 - p)), to);
        break;
    }
    case Family::Blinds:
        drawClipped(painter, from, to, cellWipes(e, w, h, p, false));
        break;
    case Family::Checkerboard:
        drawClipped(painter, from, to, cellWipes(e, w, h, p, true));
        break;
    case Family::ShapeGrow:
        drawClipped(painter, from, to, shapeAt(e, w, h, p));
        break;
    case Family::ShapeShrink:
        // The roles are swapped: the old picture lies on top, inside a shape that shrinks as 1 - p
        // falls.
        drawClipped(painter, to, from, shapeAt(e, w, h, 1 - p));
        break;
    case Family::Split:
        drawClipped(painter, from, to, splitArea(e, w, h, p));
        break;
    case Family::ZoomIn:
        painter.drawImage(0, 0, from);
        drawZoomed(painter, to, anchorPoint(e.extra, w, h), p);
        break;
    case Family::ZoomOut:
        painter.drawImage(0, 0, to);
        drawZoomed(painter, from, anchorPoint(e.extra, w, h), 1 - p);
        break;
    case Family::Clock:
        drawClipped(painter, from, to, clockArea(e, w, h, p));
        break;
    case Family::Dissolve: {
        // Rounding up covers a partial block at the edge: 161 pixels in blocks of 64 need 3
        // columns.
        const int columns = std::max(1, int(std::ceil(w / e.param)));
        const int rows = std::max(1, int(std::ceil(h / e.param)));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        drawMasked(painter, from, to, scatteredCells(effect, columns, rows, p), e.param, e.param);
        break;
    }
    case Family::Fade:
        if (e.param == 0) {
            painter.drawImage(0, 0, from);
            painter.setOpacity(p);
            painter.drawImage(0, 0, to);
        } else {
            painter.fillRect(QRectF(0, 0, w, h), Qt::black);
            // The old picture sinks into black, then the new one rises from it: p = 0.25 and p =
            // 0.75 both give opacity 0.5, and p = 0.5 is plain black.
            painter.setOpacity(p < 0.5 ? 1 - 2 * p : 2 * p - 1);
            painter.drawImage(0, 0, p < 0.5 ? from : to);
        }
        break;
    case Family::Interleave: {
        painter.drawImage(0, 0, from);
        const bool horizontal = e.dir == 0;
        const qreal stripe = (horizontal ? h : w) / e.param;
        for (int i = 0; i < e.param; ++i) {
            // Even stripes come in from the left or top, odd ones from the right or bottom.
            const qreal shift = (i % 2 ? 1 : -1) * (horizontal ? w : h) * (1 - p);
            const QRectF band = horizontal ? QRectF(0, i * stripe, w, stripe) : QRectF(i * stripe, 0, stripe, h);
            painter.save();
            // The whole new picture is drawn for each stripe; the clip lets only that stripe's
            // share through.
            painter.setClipRect(band);
            painter.drawImage(horizontal ? QPointF(shift, 0) : QPointF(0, shift), to);
            painter.restore();
        }
        break;
    }
    case Family::RandomLines: {
        const bool horizontal = e.dir == 0;
        const int count = std::max(1, int(std::ceil((horizontal ? h : w) / e.param)));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The mask is a single column or row, each cell stretched across the full width or height.
        if (horizontal)
            drawMasked(painter, from, to, scatteredCells(effect, 1, count, p), w, e.param);
        else
            drawMasked(painter, from, to, scatteredCells(effect, count, 1, p), e.param, h);
        break;
    }
    case Family::Cut:
        break;
    }
    painter.restore();
}

QImage TransitionEffects::render(const QImage &from, const QImage &to, int effect, double progress)
{
    QImage out(to.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before frames that may be
    // transparent are drawn.
    out.fill(Qt::black);
    QPainter painter(&out);
    paint(painter, from, to, effect, progress);
    return out;
}
