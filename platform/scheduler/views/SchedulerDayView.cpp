/*
 * Draws events in day columns beside a time ruler and lets the mouse select, move and resize them.
 * rebuild() turns the model's events into m_boxes, all-day boxes first and timed ones from
 * m_timedFrom on, and painting and hit testing rely on that order. Timed boxes are in widget
 * coordinates, while all-day boxes are relative to a header that stays on top, so m_scroll is
 * applied when those are painted or tested. A press stores the hit and a copy of its box, moves
 * update a preview or the selected range, and the release hands changed times to the control.
 */
#include "SchedulerDayView.h"

#include "LaneLayout.h"
#include "SchedulerControl.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// A day or longer on the wall clock.
bool showsAllDay(const SchedulerEvent &e, const QDateTime &start, const QDateTime &finish)
{
    // Compares dates and clock times, not elapsed seconds: Monday 10:00 to Tuesday 10:00 counts as
    // all-day, while Monday 10:00 to Tuesday 09:59 stays a timed event. A timed event therefore
    // touches two days at the most.
    const QDate nextDay = start.date().addDays(1);
    return e.allDay || finish.date() > nextDay || (finish.date() == nextDay && finish.time() >= start.time());
}

} // namespace

SchedulerDayView::SchedulerDayView(SchedulerControl *control)
    : SchedulerViewBase(control)
{
}

QSize SchedulerDayView::sizeHint() const
{
    return QSize(kRulerWidth + 7 * 120, timeTop() + rowCount() * kRowHeight);
}

int SchedulerDayView::rowCount() const
{
    const SchedulerOptions &o = m_control->options();
    // Integer division: 08:00 to 18:00 in steps of 30 minutes gives (1080 - 480) / 30 = 20 rows,
    // and a remainder shorter than a step gets no row.
    return (o.lastShownMinute() - o.firstShownMinute()) / o.timeScale;
}

double SchedulerDayView::columnWidth() const
{
    return m_days.isEmpty() ? 0.0 : double(width() - kRulerWidth) / m_days.size();
}

int SchedulerDayView::columnLeft(int column) const
{
    // The width is fractional, so the position is rounded from the full product instead of adding
    // up rounded widths. Neighbouring columns share an edge without gaps, and column m_days.size()
    // is a valid argument that gives the right edge of the last column.
    return kRulerWidth + int(std::lround(column * columnWidth()));
}

int SchedulerDayView::columnAt(int x) const
{
    if (m_days.isEmpty() || x < kRulerWidth)
        return -1;
    // A point at or beyond the right edge counts as the last column; only the ruler side and an
    // empty view give -1.
    return std::min(int((x - kRulerWidth) / columnWidth()), int(m_days.size()) - 1);
}

QDateTime SchedulerDayView::stepAt(int column, int y) const
{
    const SchedulerOptions &o = m_control->options();
    // Points above or below the hours fall on the first or last step, so a drag that leaves the
    // grid still gets a time. With hours from 08:00 and 30-minute steps, 45 pixels below timeTop()
    // is row 2, which starts at 480 + 60 minutes, or 09:00. The column must be a valid index.
    const int row = std::clamp((y - timeTop()) / kRowHeight, 0, std::max(0, rowCount() - 1));
    return QDateTime(m_days.at(column), QTime(0, 0).addSecs((o.firstShownMinute() + row * o.timeScale) * 60));
}

int SchedulerDayView::yOf(const QDateTime &time, const QDate &day) const
{
    const SchedulerOptions &o = m_control->options();
    const QDateTime local = wall(time);
    // Minutes are counted on the wall clock from the midnight of day, so boxes line up with the
    // ruler labels. A time on an earlier day comes out negative and one on a later day is 1440 or
    // more.
    const double minutes = day.daysTo(local.date()) * 1440.0 + local.time().msecsSinceStartOfDay() / 60000.0
                           - o.firstShownMinute();
    const double y = timeTop() + minutes * kRowHeight / o.timeScale;
    // Clamping lets callers pass times from other days or outside the shown hours: they land on
    // the upper or lower end of the grid. With hours from 08:00 and 30-minute steps, 09:15 is 75
    // minutes in and lies 75 * 20 / 30 = 50 pixels below timeTop().
    return int(std::lround(std::clamp(y, double(timeTop()), double(timeTop() + rowCount() * kRowHeight))));
}

void SchedulerDayView::setScrollOffset(int y)
{
    m_scroll = y;
    // A repaint is enough. Timed boxes do not depend on the offset, and the header is shifted by
    // it while painting and hit testing.
    update();
}

int SchedulerDayView::workStartOffset() const
{
    if (m_days.isEmpty())
        return 0;
    // yOf() includes the header and the all-day row, which stay on top, so their height is taken
    // off to get a pure scroll distance.
    return yOf(QDateTime(m_days.first(), m_control->options().workStart), m_days.first()) - timeTop();
}

QPoint SchedulerDayView::pointOf(const QDateTime &time) const
{
    const int column = int(m_days.indexOf(time.date()));
    if (column < 0)
        return {};
    const SchedulerOptions &o = m_control->options();
    const int minute = time.time().hour() * 60 + time.time().minute();
    // With hours from 08:00 and 30-minute steps, 09:10 is 70 minutes in, so row 2, and the point
    // lies 2 * 20 + 10 = 50 pixels below timeTop(). Unlike stepAt(), the row is not clamped to the
    // shown hours, and the date and clock time are read from the argument as they stand.
    const int row = (minute - o.firstShownMinute()) / o.timeScale;
    const int x = (columnLeft(column) + columnLeft(column + 1)) / 2;
    return QPoint(x, timeTop() + row * kRowHeight + kRowHeight / 2);
}

void SchedulerDayView::rebuild()
{
    m_days = m_control->columnDays();
    m_boxes.clear();
    if (m_days.isEmpty()) {
        update();
        return;
    }
    // One query covers the span from the first to the last column, so m_days has to be in
    // ascending order.
    const QDateTime from = dayStart(m_days.first());
    const QDateTime to = dayStart(m_days.last().addDays(1));
    const QList<SchedulerEvent> events = m_control->model()->eventsIn(from, to);

    // Each event's wall-clock times and instants are read once: converting a
    // local time is dear, and a week may show thousands of events.
    struct Shown
    {
        // Points into the events list above, which must stay unchanged until the boxes have been
        // made; the boxes then hold their own copies.
        const SchedulerEvent *event;
        QDateTime start;
        QDateTime finish;
        LaneLayout::Item instants;
    };
    QList<Shown> timed;
    QList<std::tuple<const SchedulerEvent *, int, int, int>> allDay; // event, first column, last column, line
    QList<QList<bool>> lines; // all-day events take the first line free over all their days
    for (const SchedulerEvent &e : events) {
        const auto [start, finish] = wallTimes(e);
        if (!showsAllDay(e, start, finish)) {
            timed.append({&e, start, finish, LaneLayout::Item(start, finish)});
            continue;
        }
        // A finish at midnight does not reach into the day it names: Monday 00:00 to Wednesday
        // 00:00 covers Monday and Tuesday.
        const QDate lastDay = finish.time() == QTime(0, 0) ? finish.date().addDays(-1) : finish.date();
        int first = -1;
        int last = -1;
        for (int c = 0; c < m_days.size(); ++c) {
            if (start.date() <= m_days.at(c) && m_days.at(c) <= lastDay) {
                if (first < 0)
                    first = c;
                last = c;
            }
        }
        // None of the event's days has a column, so it takes no line either.
        if (first < 0)
            continue;
        int line = 0;
        for (;; ++line) {
            if (line == lines.size())
                lines.append(QList<bool>(m_days.size(), false));
            bool free = true;
            for (int c = first; c <= last; ++c)
                free = free && !lines[line][c];
            if (free)
                break;
        }
        for (int c = first; c <= last; ++c)
            lines[line][c] = true;
        allDay.append({&e, first, last, line});
    }
    // This must be set before any timed box is placed, because yOf() starts from timeTop(), which
    // includes this height. The row keeps the height of one line when there are no all-day events;
    // three lines give 3 * 20 + 4 = 64 pixels.
    m_allDayHeight = std::max<int>(1, lines.size()) * kAllDayLine + 4;
    for (const auto &[e, first, last, line] : allDay) {
        const int left = columnLeft(first) + 2;
        // The vertical position leaves out m_scroll, since paintEvent() and hitAt() shift these
        // boxes to the visible top themselves.
        m_boxes.append({*e, QRect(left, kHeaderHeight + 2 + line * kAllDayLine, columnLeft(last + 1) - left - 2,
                                  kAllDayLine - 2)});
    }
    // Must be taken between the two groups of boxes: the index alone tells later code whether a
    // box is all-day or timed, and so which coordinates it uses.
    m_timedFrom = int(m_boxes.size());

    const SchedulerOptions &o = m_control->options();
    // Six pixels narrower than the column: two stay free on the left of the boxes and the rest on
    // the right.
    const double width = columnWidth() - 6;
    for (int c = 0; c < m_days.size(); ++c) {
        const QDate day = m_days.at(c);
        const QDateTime from = dayStart(day);
        const QDateTime to = dayStart(day.addDays(1));
        // Only the events of the day go to the lane layout.
        QList<int> ofDay;
        QList<LaneLayout::Item> items;
        for (int i = 0; i < timed.size(); ++i) {
            const Shown &t = timed.at(i);
            // An event across midnight is laid out once in each of its days, so it may get two
            // boxes. From 22:00 to 02:00 it belongs to both days, but from 22:00 to 00:00 only to
            // the first.
            if (t.start.date() <= day && (t.finish.date() > day || (t.finish.date() == day && t.finish.time() > QTime(0, 0)))) {
                ofDay.append(i);
                items.append(t.instants);
            }
        }
        for (const LaneLayout::Placement &p : LaneLayout::arrange(items, from, to)) {
            // A placement refers to its position in items; ofDay runs parallel to items and leads
            // back to the entry in timed.
            const Shown &t = timed.at(ofDay.at(p.item));
            const auto minuteOf = [&](const QDateTime &time) {
                // Counted from this column's midnight: 23:00 on the day before is -60, and 02:00
                // on the day after is 1560.
                return day.daysTo(time.date()) * 1440 + time.time().msecsSinceStartOfDay() / 60000;
            };
            // Outside the work time when only that is shown.
            if (minuteOf(t.start) >= o.lastShownMinute() || minuteOf(t.finish) <= o.firstShownMinute())
                continue;
            const int top = yOf(t.start, day);
            // Very short events stay tall enough to see and grab. The minimum is added below the
            // start, so the top edge still shows the true time.
            const int bottom = std::max(yOf(t.finish, day), top + 6);
            const int left = columnLeft(c) + 2 + int(p.left * width);
            m_boxes.append({*t.event, QRect(left, top, std::max(4, int(p.width * width)), bottom - top)});
        }
    }
    // If this makes the widget taller, resizeEvent() calls rebuild() again. That ends there,
    // because setting the same minimum a second time changes nothing.
    setMinimumHeight(timeTop() + rowCount() * kRowHeight);
    update();
}

SchedulerHit SchedulerDayView::hitAt(const QPoint &point) const
{
    SchedulerHit hit;
    // The point is in widget coordinates. Taking off m_scroll gives its distance from the visible
    // top, where the header is; the hours themselves are tested with the unshifted point.
    if (point.x() >= 0 && point.x() < kRulerWidth && !m_days.isEmpty() && point.y() - m_scroll >= timeTop()) {
        hit.area = SchedulerHit::Area::TimeRuler;
        return hit;
    }
    const int column = columnAt(point.x());
    if (column < 0)
        return hit;
    hit.date = m_days.at(column);
    if (point.y() - m_scroll < kHeaderHeight) {
        hit.area = SchedulerHit::Area::DayHeader;
        return hit;
    }
    const bool inAllDay = point.y() - m_scroll < timeTop();
    hit.time = inAllDay ? dayStart(hit.date) : stepAt(column, point.y());
    const QPoint onTop = point - QPoint(0, m_scroll);
    // Runs backwards because later boxes are painted over earlier ones, so the topmost box wins.
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i) {
        const QRect &r = m_boxes.at(i).rect;
        // The kind of box has to match the part of the view under the point. The two kinds use
        // different coordinates, and a timed box that has scrolled beneath the header must not be
        // hit through it.
        if ((i < m_timedFrom) != inAllDay || !r.contains(inAllDay ? onTop : point))
            continue;
        hit.event = i;
        hit.area = SchedulerHit::Area::Event;
        if (i >= m_timedFrom) {
            // Only the box that shows the event's true start or finish can resize it.
            const SchedulerEvent &e = m_boxes.at(i).event;
            // Both grab zones are kEdge pixels high: a box from y 100 to 139 resizes its start at
            // 100 to 103 and its finish at 136 to 139. In a 6-pixel box the zones overlap, and the
            // start is tested first. All-day boxes skip this and can only be moved.
            if (point.y() < r.top() + kEdge && e.start.date() == hit.date)
                hit.area = SchedulerHit::Area::EventStart;
            else if (point.y() > r.bottom() - kEdge && e.shownFinish() <= dayStart(hit.date.addDays(1)))
                hit.area = SchedulerHit::Area::EventFinish;
        }
        return hit;
    }
    hit.area = inAllDay ? SchedulerHit::Area::AllDayCell : SchedulerHit::Area::TimeCell;
    return hit;
}

SchedulerRange SchedulerDayView::rangeAt(const SchedulerHit &hit) const
{
    if (hit.area == SchedulerHit::Area::AllDayCell)
        return {dayStart(hit.date), dayStart(hit.date.addDays(1)), true};
    if (hit.area == SchedulerHit::Area::TimeCell)
        return {hit.time, hit.time.addSecs(qint64(m_control->options().timeScale) * 60), false};
    // Headers, the ruler and events have no range of their own and give a default one.
    return {};
}

QRect SchedulerDayView::rangeRect() const
{
    const SchedulerRange range = m_control->selectedRange();
    // Falls back to the first column when the start day is not shown.
    const int column = std::max(0, int(m_days.indexOf(range.start.date())));
    if (range.allDay)
        return QRect(columnLeft(column) + 2, m_scroll + kHeaderHeight + 2, columnLeft(column + 1) - columnLeft(column) - 4,
                     kAllDayLine - 2);
    const int top = yOf(range.start, range.start.date());
    // Only the column of the start day is covered. A finish on another date, midnight included,
    // extends the rectangle to the last row, and the height is at least one row.
    const int bottom = range.finish.date() == range.start.date() ? yOf(range.finish, range.start.date())
                                                                  : timeTop() + rowCount() * kRowHeight;
    return QRect(columnLeft(column) + 2, top, columnLeft(column + 1) - columnLeft(column) - 4,
                 std::max(bottom - top, kRowHeight));
}

std::pair<QDateTime, QDateTime> SchedulerDayView::dragged(const QPoint &point) const
{
    const SchedulerEvent &e = m_dragged.event;
    const int column = std::clamp(columnAt(std::max(point.x(), kRulerWidth)), 0, int(m_days.size()) - 1);
    qint64 secs = 0;
    // All-day events move by whole days, counted from the pressed day to the day under the mouse;
    // the height of the point does not matter.
    if (m_draggedAllDay)
        secs = qint64(m_days.at(std::max(0, int(m_days.indexOf(m_pressHit.date)))).daysTo(m_days.at(column))) * 86400;
    else
        secs = m_pressHit.time.secsTo(stepAt(column, point.y()));
    QDateTime start = e.start;
    QDateTime finish = e.finish;
    const qint64 step = qint64(m_control->options().timeScale) * 60;
    switch (m_drag) {
    case Drag::Move:
        start = start.addSecs(secs);
        finish = finish.addSecs(secs);
        break;
    case Drag::ResizeStart:
        start = start.addSecs(secs);
        // A start dragged to or past the finish stops one step before it, so the event keeps a
        // positive length.
        if (start >= e.shownFinish())
            start = e.shownFinish().addSecs(-step);
        break;
    case Drag::ResizeFinish:
        // Counts from shownFinish(), the same value hitAt() compares for the lower edge. With
        // 30-minute steps, dragging the finish of a 09:00 to 10:00 event up to 08:30 leaves it at
        // 09:30.
        finish = e.shownFinish().addSecs(secs);
        if (finish <= start)
            finish = start.addSecs(step);
        break;
    default:
        break;
    }
    return {start, finish};
}

void SchedulerDayView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = event->position().toPoint();
    m_pressHit = hitAt(m_pressPoint);
    m_dragStarted = false;
    // Copied before selectAt(), because the index in the hit is only good for the layout that
    // hitAt() searched.
    if (m_pressHit.onEvent()) {
        m_dragged = m_boxes.at(m_pressHit.event);
        m_draggedAllDay = m_pressHit.event < m_timedFrom;
    }
    selectAt(m_pressHit, event->modifiers());
    switch (m_pressHit.area) {
    case SchedulerHit::Area::Event:
        m_drag = Drag::Move;
        break;
    case SchedulerHit::Area::EventStart:
        m_drag = Drag::ResizeStart;
        break;
    case SchedulerHit::Area::EventFinish:
        m_drag = Drag::ResizeFinish;
        break;
    case SchedulerHit::Area::TimeCell:
    case SchedulerHit::Area::AllDayCell:
        // The pressed cell is selected at once, so a click without movement already gives a range
        // of one step or one day.
        m_drag = m_pressHit.area == SchedulerHit::Area::TimeCell ? Drag::Range : Drag::AllDayRange;
        m_control->setSelectedRange(rangeAt(m_pressHit));
        break;
    default:
        m_drag = Drag::None;
    }
}

void SchedulerDayView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_drag == Drag::None) {
        const SchedulerHit hit = hitAt(point);
        const bool edge = hit.area == SchedulerHit::Area::EventStart || hit.area == SchedulerHit::Area::EventFinish;
        setCursor(edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // Small movements during a click do not start a drag. Once started, it goes on even when the
    // mouse returns close to the press point.
    if (!m_dragStarted && (point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStarted = true;
    const int column = std::clamp(columnAt(std::max(point.x(), kRulerWidth)), 0, int(m_days.size()) - 1);
    if (m_drag == Drag::Range || m_drag == Drag::AllDayRange) {
        // Starts from the pressed hit to keep its area, so rangeAt() gives the same kind of range
        // wherever the mouse is now.
        SchedulerHit here = m_pressHit;
        here.date = m_days.at(column);
        here.time = m_drag == Drag::Range ? stepAt(column, point.y()) : dayStart(here.date);
        const SchedulerRange a = rangeAt(m_pressHit);
        const SchedulerRange b = rangeAt(here);
        // Joins the two cells in either direction: pressing at 10:00 and dragging up to 09:00 with
        // 30-minute steps selects 09:00 to 10:30.
        m_control->setSelectedRange({std::min(a.start, b.start), std::max(a.finish, b.finish), a.allDay});
        return;
    }
    const auto [start, finish] = dragged(point);
    const SchedulerEvent &e = m_dragged.event;
    QRect r = m_dragged.rect;
    // The preview moves sideways by the days the start has shifted, not to the column under the
    // mouse, so resizing the finish leaves it in its column.
    const int dayShift = int(e.start.date().daysTo(start.date()));
    const int pressColumn = int(m_days.indexOf(m_pressHit.date));
    const int target = std::clamp(pressColumn + dayShift, 0, int(m_days.size()) - 1);
    r.moveLeft(r.left() + columnLeft(target) - columnLeft(std::max(0, pressColumn)));
    if (!m_draggedAllDay) {
        r.setTop(yOf(start, start.date()));
        // Measured against the start's day, so a finish after midnight is drawn down to the last
        // row.
        r.setBottom(std::max(yOf(finish, start.date()), r.top() + 6));
    }
    m_preview = r;
    update();
}

void SchedulerDayView::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_preview = QRect();
    // Ends plain clicks and range selections, whose range was already set during the press and the
    // moves.
    if (!m_dragStarted || (drag != Drag::Move && drag != Drag::ResizeStart && drag != Drag::ResizeFinish)) {
        update();
        return;
    }
    // dragged() chooses what to change by m_drag, so the mode is put back for this one call. It is
    // None again before moveEvent() runs, which may lay out the boxes anew.
    m_drag = drag;
    const auto [start, finish] = dragged(event->position().toPoint());
    m_drag = Drag::None;
    const SchedulerEvent e = m_dragged.event;
    // An event dropped where it came from is not reported as a change.
    if (start != e.start || finish != e.finish)
        m_control->moveEvent(e, start, finish);
    update();
}

void SchedulerDayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The boxes hold pixel rectangles computed from the column width, so a new size needs a new
    // layout.
    rebuild();
}

void SchedulerDayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const SchedulerOptions &o = m_control->options();
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QColor line(0xd5, 0xdd, 0xe6);
    const int rows = rowCount();
    const int bottom = timeTop() + rows * kRowHeight;

    // Work time in white, the rest shaded.
    for (int c = 0; c < m_days.size(); ++c) {
        const QDate day = m_days.at(c);
        const QRect column(columnLeft(c), timeTop(), columnLeft(c + 1) - columnLeft(c), bottom - timeTop());
        painter.fillRect(column, QColor(0xf3, 0xf5, 0xf8));
        if (o.isWorkDay(day.dayOfWeek())) {
            const int top = yOf(QDateTime(day, o.workStart), day);
            const int end = yOf(QDateTime(day, o.workFinish), day);
            painter.fillRect(QRect(column.left(), top, column.width(), end - top), Qt::white);
        }
    }
    const QColor highlight = palette().color(QPalette::Highlight).lighter(170);
    const SchedulerRange range = m_control->selectedRange();
    for (int c = 0; range.isValid() && !range.allDay && c < m_days.size(); ++c) {
        const QDate day = m_days.at(c);
        if (range.finish <= dayStart(day) || range.start >= dayStart(day.addDays(1)))
            continue;
        // The range is cut to each day it touches, so 22:00 to 02:00 is painted at the end of one
        // column and the start of the next.
        const int top = yOf(std::max(range.start, dayStart(day)), day);
        const int end = yOf(std::min(range.finish, dayStart(day.addDays(1))), day);
        painter.fillRect(QRect(columnLeft(c), top, columnLeft(c + 1) - columnLeft(c), end - top), highlight);
    }
    painter.setPen(line);
    for (int r = 0; r <= rows; ++r) {
        const int y = timeTop() + r * kRowHeight;
        const int minute = o.firstShownMinute() + r * o.timeScale;
        // Lines at full hours run across the whole ruler; the others begin as short ticks 12
        // pixels before the first column.
        painter.drawLine(minute % 60 == 0 ? 0 : kRulerWidth - 12, y, width(), y);
    }
    for (int c = 0; c <= m_days.size(); ++c)
        painter.drawLine(columnLeft(c), timeTop(), columnLeft(c), bottom);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    for (int r = 0; r < rows; ++r) {
        const int minute = o.firstShownMinute() + r * o.timeScale;
        const int y = timeTop() + r * kRowHeight;
        if (minute % 60 == 0) {
            painter.drawText(QRect(0, y, kRulerWidth - 14, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("%1:00").arg(minute / 60));
        } else if (o.showRulerMinutes) {
            painter.drawText(QRect(0, y, kRulerWidth - 4, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("%1").arg(minute % 60, 2, 10, QLatin1Char('0')));
        }
    }
    for (int i = m_timedFrom; i < m_boxes.size(); ++i)
        paintBox(painter, m_boxes.at(i));
    // An all-day preview is in header coordinates and has to wait until the painter is shifted; a
    // timed one is drawn now, so that the header covers it.
    const bool allDayDrag = m_draggedAllDay;
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    if (m_preview.isValid() && !allDayDrag)
        painter.drawRect(m_preview.adjusted(0, 0, -1, -1));

    // The headers and the all-day row, drawn last over the scrolled hours.
    painter.translate(0, m_scroll);
    // The opaque fill hides the hours and timed boxes that have scrolled beneath the header.
    painter.fillRect(QRect(0, 0, width(), timeTop()), Qt::white);
    for (int c = 0; range.isValid() && range.allDay && c < m_days.size(); ++c) {
        const QDate day = m_days.at(c);
        if (range.start.date() <= day && dayStart(day) < range.finish)
            painter.fillRect(QRect(columnLeft(c), kHeaderHeight, columnLeft(c + 1) - columnLeft(c), m_allDayHeight),
                             highlight);
    }
    painter.setPen(line);
    for (int c = 0; c <= m_days.size(); ++c)
        painter.drawLine(columnLeft(c), 0, columnLeft(c), timeTop());
    painter.drawLine(0, kHeaderHeight, width(), kHeaderHeight);
    painter.drawLine(0, timeTop(), width(), timeTop());
    painter.setPen(QColor(0x33, 0x33, 0x33));
    const SchedulerDrawHooks &hooks = m_control->drawHooks();
    for (int c = 0; c < m_days.size(); ++c) {
        const QDate day = m_days.at(c);
        const QRect header(columnLeft(c), 0, columnLeft(c + 1) - columnLeft(c), kHeaderHeight);
        // The longest form of the day that fits its column, what a hook adds included.
        QString text;
        for (const QString &format : {QStringLiteral("M月d日 dddd"), QStringLiteral("d日 ddd"), QStringLiteral("d日")}) {
            text = chinese.toString(day, format);
            // The hook receives the text of each format tried, so it can run up to three times for
            // a column. If even the shortest form is too wide, the text is elided below.
            if (hooks.headerText)
                text = hooks.headerText(day, text);
            if (painter.fontMetrics().horizontalAdvance(text) <= header.width() - 4)
                break;
        }
        if (day == QDate::currentDate())
            painter.fillRect(header.adjusted(1, 0, 0, 0), QColor(0xff, 0xe9, 0xa8));
        painter.drawText(header, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, header.width() - 4));
    }
    for (int i = 0; i < m_timedFrom; ++i)
        paintBox(painter, m_boxes.at(i));
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    if (m_preview.isValid() && allDayDrag)
        painter.drawRect(m_preview.adjusted(0, 0, -1, -1));
}
