/*
 * Shows whole weeks as a grid of day cells, lists each day's events in its cell and selects days
 * with the mouse. rebuild() takes the shown dates from the control and stores one box per event
 * and day, as well as the days with more events than fit. cellRect() and dayAt() convert between
 * dates and pixels for layout, painting and hit testing. A press starts a selection that moves
 * extend until the release, and the control holds the selected days.
 */
#include "SchedulerMonthView.h"

#include "SchedulerControl.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

SchedulerMonthView::SchedulerMonthView(SchedulerControl *control)
    : SchedulerViewBase(control)
{
}

int SchedulerMonthView::weekCount() const
{
    // Both end days count, so 35 days give 5 weeks. The grid arithmetic needs a span of whole
    // weeks.
    return m_first.isValid() ? int(m_first.daysTo(m_last) + 1) / 7 : 0;
}

QRect SchedulerMonthView::cellRect(const QDate &day) const
{
    if (!m_first.isValid() || day < m_first || day > m_last)
        return {};
    // The day's distance from m_first gives its place: index 9 is week 1, column 2. The width and
    // height are taken from the next cell's edge, not from a rounded cell size, so the cells meet
    // without gaps.
    const int index = int(m_first.daysTo(day));
    const int week = index / 7;
    const int column = index % 7;
    const double w = width() / 7.0;
    const double h = double(height() - kHeaderHeight) / weekCount();
    const int left = int(column * w);
    const int top = kHeaderHeight + int(week * h);
    return QRect(left, top, int((column + 1) * w) - left, kHeaderHeight + int((week + 1) * h) - top);
}

QDate SchedulerMonthView::dayAt(const QPoint &point) const
{
    if (!m_first.isValid() || point.y() < kHeaderHeight || !rect().contains(point))
        return {};
    // The cell size is fractional, so the results are limited to the last column and week to keep
    // rounding at the far edges from leading past m_last.
    const int column = std::min(6, int(point.x() / (width() / 7.0)));
    const int week = std::min(weekCount() - 1, int((point.y() - kHeaderHeight) / (double(height() - kHeaderHeight) / weekCount())));
    return m_first.addDays(week * 7 + column);
}

void SchedulerMonthView::rebuild()
{
    m_first = m_control->firstShownDate();
    m_last = m_control->lastShownDate();
    m_boxes.clear();
    m_overfull.clear();
    if (!m_first.isValid()) {
        update();
        return;
    }
    const QList<SchedulerEvent> events =
        m_control->model()->eventsIn(QDateTime(m_first, QTime(0, 0)), QDateTime(m_last.addDays(1), QTime(0, 0)));
    // Events are ordered by start, so each day's list is too; an event lasting
    // several days is listed in each of its days.
    QList<int> used(int(m_first.daysTo(m_last) + 1), 0);
    for (const SchedulerEvent &e : events) {
        const auto [start, finish] = wallTimes(e);
        const QDate firstDay = std::max(start.date(), m_first);
        QDate lastDay = std::min(finish.date(), m_last);
        // An event that ends at midnight is not listed on the day it ends. One that starts and
        // finishes at the same midnight keeps its day, because the dates are equal.
        if (finish.time() == QTime(0, 0) && finish.date() > start.date())
            lastDay = std::min(lastDay, finish.date().addDays(-1));
        for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
            const QRect cell = cellRect(day);
            // Counts the events that do not fit as well, so once a cell is full the later events
            // of that day are left out too.
            int &n = used[int(m_first.daysTo(day))];
            const int top = cell.top() + kDayLine + n * kDayLine;
            ++n;
            // The first line of a cell holds the day number, and the last is kept free for the
            // mark of an overfull day. A cell five and a half lines high shows three events; the
            // fourth marks the day as overfull.
            if (top + kDayLine > cell.bottom() - kDayLine) {
                if (!m_overfull.contains(day))
                    m_overfull.append(day);
                continue;
            }
            m_boxes.append({e, QRect(cell.left() + 2, top, cell.width() - 4, kDayLine - 1)});
        }
    }
    update();
}

SchedulerHit SchedulerMonthView::hitAt(const QPoint &point) const
{
    SchedulerHit hit;
    hit.date = dayAt(point);
    if (!hit.date.isValid())
        return hit;
    // Set for events too: the time is the midnight of the pressed cell, not the start of the
    // event.
    hit.time = QDateTime(hit.date, QTime(0, 0));
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i) {
        if (m_boxes.at(i).rect.contains(point)) {
            hit.area = SchedulerHit::Area::Event;
            hit.event = i;
            return hit;
        }
    }
    hit.area = SchedulerHit::Area::MonthCell;
    return hit;
}

SchedulerRange SchedulerMonthView::rangeAt(const SchedulerHit &hit) const
{
    if (hit.area != SchedulerHit::Area::MonthCell)
        return {};
    return {QDateTime(hit.date, QTime(0, 0)), QDateTime(hit.date.addDays(1), QTime(0, 0)), true};
}

QRect SchedulerMonthView::rangeRect() const
{
    const QRect cell = cellRect(m_control->selectedRange().start.date());
    // Placed just below the day number, where the first event of the day would go.
    return QRect(cell.left() + 2, cell.top() + kDayLine, cell.width() - 4, kDayLine + 4);
}

void SchedulerMonthView::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const SchedulerHit hit = hitAt(event->position().toPoint());
    // Runs for points outside the cells as well; only a press on a day goes on to start a
    // selection, and a press on an event selects its day too.
    selectAt(hit, event->modifiers());
    if (!hit.date.isValid())
        return;
    m_pressDay = hit.date;
    m_selecting = true;
    m_control->selectDays(hit.date, hit.date);
}

void SchedulerMonthView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return;
    const QDate day = dayAt(event->position().toPoint());
    // The days are put in order, so dragging backwards works. Outside the cells the last selection
    // stays.
    if (day.isValid())
        m_control->selectDays(std::min(day, m_pressDay), std::max(day, m_pressDay));
}

void SchedulerMonthView::mouseReleaseEvent(QMouseEvent *)
{
    m_selecting = false;
}

void SchedulerMonthView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void SchedulerMonthView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QColor line(0xd5, 0xdd, 0xe6);
    const double w = width() / 7.0;
    painter.setPen(QColor(0x33, 0x33, 0x33));
    for (int c = 0; c < 7; ++c) {
        const QRect header(int(c * w), 0, int((c + 1) * w) - int(c * w), kHeaderHeight);
        // Qt numbers the days from Monday as 1, so the titles match the cells only if m_first is a
        // Monday.
        painter.drawText(header, Qt::AlignCenter, chinese.dayName(c + 1, QLocale::LongFormat));
    }
    const QList<QDate> selected = m_control->selectedDays();
    const SchedulerDrawHooks &hooks = m_control->drawHooks();
    const int shownMonth = m_control->date().month();
    // Also skips the grid when no valid dates are shown.
    for (QDate day = m_first; m_first.isValid() && day <= m_last; day = day.addDays(1)) {
        const QRect cell = cellRect(day);
        // Days outside the control's current month are shaded; the selection colour replaces
        // either fill.
        QColor fill = day.month() == shownMonth ? Qt::white : QColor(0xf3, 0xf5, 0xf8);
        if (selected.contains(day))
            fill = palette().color(QPalette::Highlight).lighter(170);
        painter.fillRect(cell, fill);
        painter.setPen(line);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        QString text = day.day() == 1 ? chinese.toString(day, QStringLiteral("M月d日")) : QString::number(day.day());
        if (hooks.monthCellText)
            text = hooks.monthCellText(day, text);
        const QRect head(cell.left() + 4, cell.top(), cell.width() - 8, kDayLine);
        if (day == QDate::currentDate())
            painter.fillRect(head.adjusted(-3, 1, 3, 0), QColor(0xff, 0xe9, 0xa8));
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(head, Qt::AlignRight | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, head.width()));
        // Drawn in the bottom line that rebuild() keeps free of boxes.
        if (m_overfull.contains(day))
            painter.drawText(cell.adjusted(4, 0, -4, -2), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("…"));
    }
    for (const SchedulerEventBox &box : m_boxes)
        paintBox(painter, box);
}
