/*
 * Paints a flow chart of captioned boxes and arrows and reports which box the mouse is over or has
 * clicked. Boxes are laid out in a fixed design space, and toWidget maps that space to the current
 * size for both painting and hit testing, so the picture and its clickable areas stay aligned when
 * resized. Mouse moves set m_hover, which the next paint reads to highlight a box, and a left
 * release emits spotClicked.
 */
#include "WorkflowPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The boxes in kSpots are given in these units, so a change here moves the picture's edges but not
// the boxes.
constexpr double kDesignWidth = 300;
constexpr double kDesignHeight = 520;

struct SpotInfo
{
    // Go by the caption, not the enumerator: Worklog is drawn as 工作任务 and Task as 委托任务.
    CollectBasketRules::Spot spot;
    QRectF box;
    const char *caption;
    QColor colour;
};

using S = CollectBasketRules::Spot;

// The basket on top, the project above the flow, then the kinds a note
// paper becomes: what is done at once, what waits, what is kept.
const SpotInfo kSpots[] = {
    {S::NotePaper, {90, 12, 120, 46}, "工作篮", QColor(0xF2, 0xA6, 0x3A)},
    {S::Project, {90, 92, 120, 40}, "项目管理", QColor(0x6A, 0x8E, 0xC8)},
    {S::Worklog, {12, 176, 126, 40}, "工作任务", QColor(0x4F, 0xA3, 0x6B)},
    {S::Task, {162, 176, 126, 40}, "委托任务", QColor(0x4F, 0xA3, 0x6B)},
    {S::Await, {12, 250, 126, 40}, "待办事项", QColor(0x3C, 0x8D, 0xBC)},
    {S::Calendar, {162, 250, 126, 40}, "日程安排", QColor(0x3C, 0x8D, 0xBC)},
    {S::Notandum, {12, 324, 126, 40}, "备忘信息", QColor(0x9B, 0x6F, 0xB5)},
    {S::Doc, {162, 324, 126, 40}, "知识管理", QColor(0x9B, 0x6F, 0xB5)},
    {S::Img2, {70, 420, 160, 46}, "执行与回顾", QColor(0x4F, 0xA3, 0x6B)},
};

// Null for a spot without a box, such as Picture; callers turn that into an empty caption or
// rectangle.
const SpotInfo *infoOf(S spot)
{
    for (const SpotInfo &info : kSpots) {
        if (info.spot == spot)
            return &info;
    }
    return nullptr;
}

void drawArrow(QPainter &painter, const QPointF &from, const QPointF &to)
{
    painter.drawLine(from, to);
    // Runs backwards from the tip, so turning it by 25 degrees either way gives the two wings. For
    // the arrow from (150, 58) down to (150, 92) its angle is 90, the wings point to 115 and 65
    // degrees, and their ends lie near (146.6, 84.7) and (153.4, 84.7).
    const QLineF line(to, from);
    QLineF wing = line;
    wing.setLength(8);
    QPainterPath head;
    head.moveTo(to);
    wing.setAngle(line.angle() + 25);
    head.lineTo(wing.p2());
    wing.setAngle(line.angle() - 25);
    head.lineTo(wing.p2());
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

WorkflowPicture::WorkflowPicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("img1"));
    // Without tracking, move events arrive only while a button is held, and boxes wouldn't light
    // up on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

QSize WorkflowPicture::sizeHint() const
{
    return QSize(int(kDesignWidth), int(kDesignHeight));
}

QSize WorkflowPicture::minimumSizeHint() const
{
    return QSize(int(kDesignWidth / 2), int(kDesignHeight / 2));
}

const QList<WorkflowPicture::Spot> &WorkflowPicture::clickableSpots()
{
    // Painting goes through kSpots but hit testing through this list, so a new box has to be added
    // to both.
    static const QList<Spot> spots = {S::NotePaper, S::Project, S::Worklog, S::Task,
                                      S::Await,     S::Calendar, S::Notandum, S::Doc, S::Img2};
    return spots;
}

QString WorkflowPicture::captionOf(Spot spot)
{
    const SpotInfo *info = infoOf(spot);
    return info ? QString::fromUtf8(info->caption) : QString();
}

QRectF WorkflowPicture::designRect(Spot spot) const
{
    const SpotInfo *info = infoOf(spot);
    return info ? info->box : QRectF();
}

QTransform WorkflowPicture::toWidget() const
{
    // Scaled to fit, keeping its shape, centred.
    const double scale = qMin(width() / kDesignWidth, height() / kDesignHeight);
    // The tighter side sets the scale and the other is centred. A widget of 600 by 520 gives
    // min(2, 1) = 1, so dx is 150 and dy is 0.
    const double dx = (width() - kDesignWidth * scale) / 2;
    const double dy = (height() - kDesignHeight * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

QRect WorkflowPicture::spotRect(Spot spot) const
{
    const QRectF box = designRect(spot);
    // A spot without a box gives a null rectangle, which contains no point. Otherwise the mapped
    // box is widened to whole pixels, so partly covered edge pixels still count as hits.
    return box.isEmpty() ? QRect() : toWidget().mapRect(box).toAlignedRect();
}

WorkflowPicture::Spot WorkflowPicture::spotAt(const QPoint &pos) const
{
    for (const Spot spot : clickableSpots()) {
        if (spotRect(spot).contains(pos))
            return spot;
    }
    // Picture stands for the background, meaning no box was hit.
    return Spot::Picture;
}

void WorkflowPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    // Set after the background fill, which needs widget coordinates to cover the margins too. From
    // here on everything is drawn in design units.
    painter.setTransform(toWidget());

    auto centreTop = [](const QRectF &r) { return QPointF(r.center().x(), r.top()); };
    auto centreBottom = [](const QRectF &r) { return QPointF(r.center().x(), r.bottom()); };
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.6));
    const QRectF basket = designRect(S::NotePaper);
    const QRectF project = designRect(S::Project);
    drawArrow(painter, centreBottom(basket), centreTop(project));
    for (const S kind : {S::Worklog, S::Task}) {
        const QRectF box = designRect(kind);
        drawArrow(painter, centreBottom(project), centreTop(box));
    }
    // Two straight lanes, left and right. Worklog to Await, for example, runs from (75, 216) to
    // (75, 250).
    for (const auto &[upper, lower] : {std::pair{S::Worklog, S::Await}, std::pair{S::Task, S::Calendar},
                                       std::pair{S::Await, S::Notandum}, std::pair{S::Calendar, S::Doc}})
        drawArrow(painter, centreBottom(designRect(upper)), centreTop(designRect(lower)));
    const QRectF review = designRect(S::Img2);
    for (const S kind : {S::Notandum, S::Doc})
        drawArrow(painter, centreBottom(designRect(kind)), centreTop(review));

    QFont font = painter.font();
    // Also in design units: at scale 2 the captions come out at 30 pixels.
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    for (const SpotInfo &info : kSpots) {
        const bool hover = info.spot == m_hover;
        QColor fill = info.colour;
        // Lightened before the outline is derived from it, so the border brightens along with the
        // box.
        if (hover)
            fill = fill.lighter(120);
        painter.setPen(QPen(fill.darker(140), hover ? 2.5 : 1.2));
        painter.setBrush(fill);
        painter.drawRoundedRect(info.box, 8, 8);
        painter.setPen(Qt::white);
        painter.drawText(info.box, Qt::AlignCenter, QString::fromUtf8(info.caption));
    }
}

void WorkflowPicture::mouseMoveEvent(QMouseEvent *event)
{
    const Spot spot = spotAt(event->position().toPoint());
    // Repaints only when the pointer crosses from one spot to another, not on each move.
    if (spot != m_hover) {
        m_hover = spot;
        setCursor(spot == Spot::Picture ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void WorkflowPicture::leaveEvent(QEvent *event)
{
    // No further move event comes once the pointer is outside, so the highlight has to be cleared
    // here.
    m_hover = Spot::Picture;
    unsetCursor();
    update();
    QWidget::leaveEvent(event);
}

void WorkflowPicture::mouseReleaseEvent(QMouseEvent *event)
{
    // A release on the background is sent too, as Picture; the receiver decides what it means.
    if (event->button() == Qt::LeftButton)
        Q_EMIT spotClicked(spotAt(event->position().toPoint()));
    QWidget::mouseReleaseEvent(event);
}
