/*
 * Draws consecutive months as grids of weeks and turns clicks and drags on them into a selected
 * range of days. Painting, hit testing and the public rectangles share one geometry: gridStart
 * gives the date of a block's first cell, monthOrigin its place, and shows decides which block
 * draws a day. A change in one of them therefore moves the picture and the mouse targets together.
 * User input passes through hitAt to setSelection, which stores the range in date order and asks
 * for a repaint. Days dragged over are announced on release, other selections at once.
 */
#include "DateNavigator.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kCellWidth = 38;
constexpr int kCellHeight = 34;
constexpr int kWeekNumberWidth = 24;
constexpr int kTitleHeight = 24;
constexpr int kWeekdayHeight = 20;
// A 31-day month that begins on a Sunday has six cells before it and needs 37, so five rows would
// not do.
constexpr int kRows = 6;
constexpr int kMonthGap = 10;
// Monday comes first, in step with mondayOf; the bytes are UTF-8 and are decoded when painted.
const char *const kWeekdayNames[] = {"一", "二", "三", "四", "五", "六", "日"};

QDate mondayOf(const QDate &date)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back two days and a
    // Monday stays.
    return date.addDays(1 - date.dayOfWeek());
}

} // namespace

DateNavigator::DateNavigator(QWidget *parent)
    : QWidget(parent), m_today(QDate::currentDate())
{
    // The date is read once, here; a widget that stays open past midnight needs setToday to move
    // the mark.
    m_firstMonth = QDate(m_today.year(), m_today.month(), 1);
    m_selectionFirst = m_selectionLast = m_today;
    setFocusPolicy(Qt::StrongFocus);
}

void DateNavigator::setDayTextHook(DayTextHook hook)
{
    // The hook runs for each drawn day on every repaint, so it has to be quick. Call this again
    // when its answers change, as that also repaints.
    m_dayTextHook = std::move(hook);
    update();
}

void DateNavigator::setStacked(bool stacked)
{
    m_stacked = stacked;
    // The size hint depends on the direction, so the surrounding layout has to ask for it again.
    updateGeometry();
    update();
}

void DateNavigator::setToday(const QDate &today)
{
    m_today = today;
    update();
}

void DateNavigator::setFirstMonth(const QDate &date)
{
    if (!date.isValid())
        return;
    // Kept on day 1, because gridStart and shows take it for the start of a month, and addMonths
    // would shorten a 31st to fit a shorter month.
    m_firstMonth = QDate(date.year(), date.month(), 1);
    update();
}

// The Monday on or before the first of the month. For May 2024, which begins on a Wednesday, that
// is 29 April.
QDate DateNavigator::gridStart(int month) const
{
    return mondayOf(m_firstMonth.addMonths(month));
}

QDate DateNavigator::firstShownDate() const
{
    return gridStart(0);
}

QDate DateNavigator::lastShownDate() const
{
    // The grid has 42 cells, so the last one is 41 days after the first.
    return gridStart(kMonthCount - 1).addDays(kRows * 7 - 1);
}

bool DateNavigator::shows(int month, const QDate &date) const
{
    const QDate first = m_firstMonth.addMonths(month);
    const QDate start = gridStart(month);
    // Beyond the 42 cells nothing is drawn, not even at the outer edges.
    if (date < start || date > start.addDays(kRows * 7 - 1))
        return false;
    // With May 2024 as the first month, 1 June also falls into May's grid, but that cell stays
    // blank because the next block draws the day as its own.
    if (date.year() == first.year() && date.month() == first.month())
        return true;
    // Neighbouring months' days only at the outer edges, so that each day is drawn once.
    return (month == 0 && date < first) || (month == kMonthCount - 1 && date > first);
}

int DateNavigator::monthWidth() const
{
    // 24 + 7 * 38 = 290 pixels, without the gap to the next block.
    return kWeekNumberWidth + 7 * kCellWidth;
}

int DateNavigator::monthHeight() const
{
    // 24 + 20 + 6 * 34 = 248 pixels; all blocks reserve six rows, so the height does not change
    // from month to month.
    return kTitleHeight + kWeekdayHeight + kRows * kCellHeight;
}

QPoint DateNavigator::monthOrigin(int month) const
{
    // Side by side the blocks start at x = 0, 300 and 600; stacked they start at y = 0, 258 and
    // 516.
    return m_stacked ? QPoint(0, month * (monthHeight() + kMonthGap)) : QPoint(month * (monthWidth() + kMonthGap), 0);
}

QSize DateNavigator::sizeHint() const
{
    const QPoint last = monthOrigin(kMonthCount - 1);
    return QSize(last.x() + monthWidth() + 2, last.y() + monthHeight() + 2);
}

QRect DateNavigator::dayRect(const QDate &date) const
{
    for (int month = 0; month < kMonthCount; ++month) {
        if (!shows(month, date))
            continue;
        // The cell index counts days from the grid's Monday. With May 2024 in the first block, 15
        // May has index 16, so column 2 and row 2, which puts its corner at (100, 112).
        const int index = int(gridStart(month).daysTo(date));
        const QPoint origin = monthOrigin(month);
        const int left = origin.x() + kWeekNumberWidth + (index % 7) * kCellWidth;
        const int top = origin.y() + kTitleHeight + kWeekdayHeight + (index / 7) * kCellHeight;
        return QRect(left, top, kCellWidth, kCellHeight);
    }
    return {};
}

// A week split between two months is drawn in both blocks; the rectangle returned is the one in
// the earlier block.
QRect DateNavigator::weekNumberRect(const QDate &date) const
{
    const QDate monday = mondayOf(date);
    for (int month = 0; month < kMonthCount; ++month) {
        const QDate start = gridStart(month);
        // Both dates are Mondays, so the division leaves no remainder.
        const qint64 row = start.daysTo(monday) / 7;
        if (monday < start || row >= kRows)
            continue;
        // The row belongs to this block when one of its days is drawn there.
        bool drawn = false;
        for (int d = 0; d < 7 && !drawn; ++d)
            drawn = shows(month, monday.addDays(d));
        if (!drawn)
            continue;
        const QPoint origin = monthOrigin(month);
        return QRect(origin.x(), origin.y() + kTitleHeight + kWeekdayHeight + int(row) * kCellHeight, kWeekNumberWidth,
                     kCellHeight);
    }
    return {};
}

QList<QDate> DateNavigator::selectedDates() const
{
    QList<QDate> dates;
    if (!m_selectionFirst.isValid())
        return dates;
    // Both ends belong to the selection, so a single selected day gives a list of one.
    for (QDate day = m_selectionFirst; day <= m_selectionLast; day = day.addDays(1))
        dates.append(day);
    return dates;
}

void DateNavigator::selectRange(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid())
        return;
    // The ends may come in either order; the stored range has to be ascending, since painting and
    // selectedDates rely on it.
    const QDate from = std::min(first, last);
    // The months move before the selection is announced, so a listener that asks for the shown
    // dates gets the new ones. The end of a long range may still lie outside the picture.
    if (dayRect(from).isEmpty())
        setFirstMonth(from);
    setSelection(from, std::max(first, last), true);
}

void DateNavigator::selectWeek(const QDate &date)
{
    // An invalid date stays invalid through this step, and selectRange then ignores it.
    const QDate monday = mondayOf(date);
    selectRange(monday, monday.addDays(6));
}

void DateNavigator::selectWorkWeek(const QDate &date)
{
    const QDate monday = mondayOf(date);
    // Both start values lie outside 1 to 7, so lastDay is still 0 if no usable day turns up.
    int firstDay = 8;
    int lastDay = 0;
    for (int day : std::as_const(m_workDays)) {
        if (day >= 1 && day <= 7) {
            firstDay = std::min(firstDay, day);
            lastDay = std::max(lastDay, day);
        }
    }
    if (lastDay == 0) // no work days at all: the whole week
        firstDay = 1, lastDay = 7;
    // The selection is one unbroken range: work days 1, 3 and 5 select Monday to Friday, Tuesday
    // and Thursday included.
    selectRange(monday.addDays(firstDay - 1), monday.addDays(lastDay - 1));
}

// Callers pass first no later than last. With announce false the caller has to emit
// selectionChanged itself, as the mouse release does.
void DateNavigator::setSelection(const QDate &first, const QDate &last, bool announce)
{
    // Selecting the same range again neither repaints nor emits, which also keeps a listener that
    // selects in return from looping.
    if (first == m_selectionFirst && last == m_selectionLast)
        return;
    m_selectionFirst = first;
    m_selectionLast = last;
    update();
    if (announce)
        Q_EMIT selectionChanged(first, last);
}

DateNavigator::Hit DateNavigator::hitAt(const QPoint &pos) const
{
    Hit hit;
    // Integer division rounds toward zero, so without this a drag slightly left of the widget
    // would count as the first month.
    if (pos.x() < 0 || pos.y() < 0)
        return hit;
    // The gap counts as part of the block here; the check against the block's own width and height
    // then rejects it.
    const int block = m_stacked ? monthHeight() + kMonthGap : monthWidth() + kMonthGap;
    const int month = (m_stacked ? pos.y() : pos.x()) / block;
    if (month >= kMonthCount)
        return hit;
    const QPoint local = pos - monthOrigin(month);
    const int x = local.x();
    if (x >= monthWidth() || local.y() >= monthHeight())
        return hit;
    if (local.y() < kTitleHeight) {
        // The arrow areas are wider than the signs: the first 62 pixels of the first title and the
        // last 38 of the last.
        if (month == 0 && x < kWeekNumberWidth + kCellWidth)
            hit.scroll = -1;
        else if (month == kMonthCount - 1 && x >= monthWidth() - kCellWidth)
            hit.scroll = 1;
        return hit;
    }
    const int y = local.y() - kTitleHeight - kWeekdayHeight;
    // A negative y is the row of weekday names, which must not be rounded into the first week.
    if (y < 0 || y >= kRows * kCellHeight)
        return hit;
    const int row = y / kCellHeight;
    const QDate rowStart = gridStart(month).addDays(row * 7);
    if (x < kWeekNumberWidth) {
        if (!weekNumberRect(rowStart).isEmpty())
            hit.weekStart = rowStart;
        return hit;
    }
    const QDate day = rowStart.addDays((x - kWeekNumberWidth) / kCellWidth);
    if (shows(month, day))
        hit.day = day;
    return hit;
}

void DateNavigator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.scroll != 0) {
        // Scrolling leaves the selection as it is and starts no drag.
        setFirstMonth(m_firstMonth.addMonths(hit.scroll));
    } else if (hit.weekStart.isValid()) {
        setSelection(hit.weekStart, hit.weekStart.addDays(6), true);
    } else if (hit.day.isValid()) {
        m_dragAnchor = hit.day;
        // Set only when the press hits a day, so moves and releases after a press on an arrow or a
        // week number do nothing.
        m_dragging = true;
        setSelection(hit.day, hit.day, false);
    }
}

void DateNavigator::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    // The range always runs between the pressed day and the current one: pressed on the 10th,
    // moving to the 7th gives 7 to 10, then to the 12th gives 10 to 12. Off the days the last
    // range stays.
    if (hit.day.isValid())
        setSelection(std::min(m_dragAnchor, hit.day), std::max(m_dragAnchor, hit.day), false);
}

void DateNavigator::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const Hit hit = hitAt(event->position().toPoint());
    // The button may come up on a day no move event reported, so the position is taken into
    // account once more.
    if (hit.day.isValid())
        setSelection(std::min(m_dragAnchor, hit.day), std::max(m_dragAnchor, hit.day), false);
    // One announcement per gesture, when the mouse lets go.
    Q_EMIT selectionChanged(m_selectionFirst, m_selectionLast);
}

void DateNavigator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    for (int month = 0; month < kMonthCount; ++month)
        paintMonth(painter, month);
}

void DateNavigator::paintMonth(QPainter &painter, int month)
{
    const QDate first = m_firstMonth.addMonths(month);
    const int left = monthOrigin(month).x();
    const int top = monthOrigin(month).y();
    const QFont baseFont = font();

    const QRect title(left, top, monthWidth(), kTitleHeight);
    painter.fillRect(title, palette().button());
    painter.setPen(palette().buttonText().color());
    QFont titleFont = baseFont;
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(title, Qt::AlignCenter, QStringLiteral("%1年%2月").arg(first.year()).arg(first.month()));
    if (month == 0)
        painter.drawText(QRect(left + 4, top, kCellWidth, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("◀"));
    if (month == kMonthCount - 1)
        painter.drawText(QRect(left + monthWidth() - kCellWidth - 4, top, kCellWidth, kTitleHeight),
                         Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("▶"));

    painter.setFont(baseFont);
    const int headerTop = top + kTitleHeight;
    for (int d = 0; d < 7; ++d) {
        const QRect cell(left + kWeekNumberWidth + d * kCellWidth, headerTop, kCellWidth, kWeekdayHeight);
        painter.setPen(d >= 5 ? QColor(200, 0, 0) : palette().text().color());
        painter.drawText(cell, Qt::AlignCenter, QString::fromUtf8(kWeekdayNames[d]));
    }
    painter.setPen(palette().mid().color());
    painter.drawLine(left, headerTop + kWeekdayHeight - 1, left + monthWidth(), headerTop + kWeekdayHeight - 1);

    QFont smallFont = baseFont;
    // pointSizeF is -1 for a font set in pixels; the lower limit of 6 covers that as well as very
    // small fonts.
    smallFont.setPointSizeF(std::max(6.0, baseFont.pointSizeF() * 0.75));
    const QColor selectionColor = palette().highlight().color();
    const QDate start = gridStart(month);
    for (int row = 0; row < kRows; ++row) {
        const QDate rowStart = start.addDays(row * 7);
        bool drawn = false;
        for (int d = 0; d < 7 && !drawn; ++d)
            drawn = shows(month, rowStart.addDays(d));
        // Rows whose days all belong to another block stay blank, week number included.
        if (!drawn)
            continue;
        // A week split between two months shows its number in both.
        const QRect weekRect(left, headerTop + kWeekdayHeight + row * kCellHeight, kWeekNumberWidth, kCellHeight);
        painter.setFont(smallFont);
        painter.setPen(palette().mid().color());
        // ISO weeks begin on Monday, so the row's first day gives the number for all seven.
        painter.drawText(weekRect, Qt::AlignCenter, QString::number(rowStart.weekNumber()));
        for (int d = 0; d < 7; ++d) {
            const QDate day = rowStart.addDays(d);
            if (!shows(month, day))
                continue;
            const QRect cell = dayRect(day);
            const bool selected = m_selectionFirst.isValid() && day >= m_selectionFirst && day <= m_selectionLast;
            // The grid covers six weeks, too few for the same month of another year, so the month
            // number alone is enough.
            const bool own = day.month() == first.month();
            if (selected)
                painter.fillRect(cell.adjusted(1, 1, -1, -1), selectionColor);
            // Calling an empty std::function throws, so without a hook the day gets an empty text.
            const DayText text = m_dayTextHook ? m_dayTextHook(day) : DayText{};
            QColor ink = own ? palette().text().color() : palette().mid().color();
            if (selected)
                ink = palette().highlightedText().color();
            QFont numberFont = baseFont;
            numberFont.setBold(text.bold);
            painter.setFont(numberFont);
            painter.setPen(ink);
            const QRect upper(cell.left(), cell.top() + 1, cell.width(), cell.height() / 2);
            const QRect lower(cell.left(), cell.top() + cell.height() / 2, cell.width(), cell.height() / 2 - 1);
            painter.drawText(upper, Qt::AlignCenter, QString::number(day.day()));
            if (!text.text.isEmpty()) {
                smallFont.setBold(text.bold);
                painter.setFont(smallFont);
                painter.setPen(selected ? ink : (text.bold ? QColor(200, 0, 0) : palette().mid().color()));
                painter.drawText(lower, Qt::AlignCenter,
                                 QFontMetrics(smallFont).elidedText(text.text, Qt::ElideRight, cell.width() - 2));
                // The same font draws the next row's week number, which would otherwise come out
                // bold after a holiday.
                smallFont.setBold(false);
            }
            if (day == m_today) {
                painter.setPen(QPen(QColor(200, 0, 0), 1));
                painter.setBrush(Qt::NoBrush);
                // Drawn after the fill, so today stays marked when selected. An outline reaches
                // one pixel further right and down than its rectangle, hence -2 where the fill has
                // -1.
                painter.drawRect(cell.adjusted(1, 1, -2, -2));
            }
        }
    }
    painter.setFont(baseFont);
}
