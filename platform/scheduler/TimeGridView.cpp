/*
 * Draws a model's events on a scrollable grid of days and turns mouse and key input into
 * selections and signals. reload is the centre: it fetches the events of the layout's range,
 * arranges their bars, prunes the selection and sets the scroll bars. It replaces m_events, m_bars
 * and m_barOfEvent together, so an index into the shown events holds only until the next reload.
 * The selection is either events, kept as keys, or a run of days; choosing one drops the other.
 * Painting and hit testing both take their rectangles from barRect, so a click meets what is
 * drawn.
 */
#include "TimeGridView.h"

#include "SchedulerEventModel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kDefaultWeeksBefore = 4;
constexpr int kDefaultDays = 26 * 7;
// Indexed by dayOfWeek() - 1, so Monday has to stay first.
const char *const kWeekdayNames[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};

// dayOfWeek runs from 1 on Monday to 7 on Sunday, so a Wednesday goes back 1 - 3 = -2 days.
QDate mondayOf(const QDate &date)
{
    return date.addDays(1 - date.dayOfWeek());
}

QString dayHeaderText(const QDate &day)
{
    return QStringLiteral("%1月%2日 %3")
        .arg(day.month())
        .arg(day.day())
        .arg(QString::fromUtf8(kWeekdayNames[day.dayOfWeek() - 1]));
}

// Only Monday's year is given, so a week across New Year carries the old year.
QString weekHeaderText(const QDate &monday)
{
    const QDate sunday = monday.addDays(6);
    return QStringLiteral("%1年%2月%3日 - %4月%5日")
        .arg(monday.year())
        .arg(monday.month())
        .arg(monday.day())
        .arg(sunday.month())
        .arg(sunday.day());
}

} // namespace

// Starts on the Monday four weeks before the current week and spans 26 weeks: 182 columns, 18200
// pixels wide.
TimeGridView::TimeGridView(QWidget *parent)
    : QAbstractScrollArea(parent),
      m_layout(mondayOf(QDate::currentDate()).addDays(-kDefaultWeeksBefore * 7), kDefaultDays, kLaneHeight)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setSingleStep(TimeGridLayout::kDayWidth / 4);
    verticalScrollBar()->setSingleStep(kLaneHeight);
    updateScrollBars();
}

void TimeGridView::setModel(SchedulerEventModel *model)
{
    // Without this the former model's changes would go on reloading the view.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &SchedulerEventModel::changed, this, &TimeGridView::reload);
    reload();
}

SchedulerEventModel *TimeGridView::model() const
{
    return m_model;
}

// Styles are asked for while painting, so a repaint is enough and the bars need no new
// arrangement.
void TimeGridView::setEventStyleHook(EventStyleHook hook)
{
    m_styleHook = std::move(hook);
    viewport()->update();
}

void TimeGridView::setDateRange(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    // Read before the layout is replaced, because the scroll position means a date only through
    // the layout it was set for.
    const QDate visible = firstVisibleDate();
    m_layout = TimeGridLayout(first, int(first.daysTo(last)) + 1, kLaneHeight);
    reload();
    // Comes after reload, which sets the scroll bar's new maximum; set earlier, the value could be
    // cut to the old one.
    if (visible >= first && visible <= last)
        horizontalScrollBar()->setValue(int(first.daysTo(visible)) * TimeGridLayout::kDayWidth);
}

// A column partly scrolled away still counts: position 250 gives the third day.
QDate TimeGridView::firstVisibleDate() const
{
    return m_layout.dayAt(horizontalScrollBar()->value());
}

void TimeGridView::goToDate(const QDate &date)
{
    if (!date.isValid())
        return;
    if (date < firstDate() || date > lastDate()) {
        // Some weeks before the day stay in reach, and the day can still be the leftmost column.
        const int visibleDays = (viewport()->width() + TimeGridLayout::kDayWidth - 1) / TimeGridLayout::kDayWidth;
        // A Thursday asks for 3 + 28 = 31 days before it. With 182 days and 12 visible columns up
        // to 170 are allowed, so 31 stands and the range begins on a Monday; with 14 days only 2
        // remain.
        const qint64 before = std::clamp<qint64>(mondayOf(date).daysTo(date) + kDefaultWeeksBefore * 7, 0,
                                                 std::max(0, m_layout.dayCount() - visibleDays));
        const QDate first = date.addDays(-before);
        setDateRange(first, first.addDays(m_layout.dayCount() - 1));
    }
    // Near the end of the range the scroll bar stops at its maximum, and the day is then in view
    // but not leftmost.
    horizontalScrollBar()->setValue(int(firstDate().daysTo(date)) * TimeGridLayout::kDayWidth);
    selectDays(date, date);
}

QDateTime TimeGridView::selectionStart() const
{
    return m_selectionFirst.isValid() ? m_selectionFirst.startOfDay() : QDateTime();
}

// The end is exclusive: selecting the 3rd to the 5th gives the start of the 6th. Without selected
// days the result is an invalid QDateTime.
QDateTime TimeGridView::selectionFinish() const
{
    return m_selectionLast.isValid() ? m_selectionLast.addDays(1).startOfDay() : QDateTime();
}

void TimeGridView::selectDays(const QDate &first, const QDate &last)
{
    m_selectedKeys.clear();
    // Kept so that a later click with Shift extends the selection from this day.
    m_selectionAnchor = first;
    setSelectedDays(first, last);
}

// The days may come in either order, as in a drag to the left. An unchanged run returns early, so
// moving the mouse within one column sends no signal.
void TimeGridView::setSelectedDays(const QDate &anchor, const QDate &current)
{
    const QDate first = std::min(anchor, current);
    const QDate last = std::max(anchor, current);
    if (first == m_selectionFirst && last == m_selectionLast)
        return;
    m_selectionFirst = first;
    m_selectionLast = last;
    viewport()->update();
    Q_EMIT selectionChanged();
}

QString TimeGridView::eventKey(const SchedulerEvent &event) const
{
    // Occurrences have no id of their own.
    if (!event.id.isEmpty())
        return event.id;
    // The fifth occurrence of pattern P, at index 4, becomes P#4. Unlike a position in m_events,
    // such a key still fits after a reload.
    return event.parentId + QLatin1Char('#') + QString::number(event.recurrenceIndex);
}

bool TimeGridView::isSelected(int shownIndex) const
{
    return m_selectedKeys.contains(eventKey(m_events.at(shownIndex)));
}

// The result follows the order in which the events were selected, not their order on screen; the
// first one is what Enter opens.
QList<SchedulerEvent> TimeGridView::selectedEvents() const
{
    QList<SchedulerEvent> selected;
    for (const QString &key : m_selectedKeys) {
        for (const SchedulerEvent &event : m_events) {
            if (eventKey(event) == key) {
                selected.append(event);
                break;
            }
        }
    }
    return selected;
}

// A plain selection replaces the keys, while add toggles this one. Either way the selected days
// and their anchor are dropped, and an index outside the shown events changes nothing.
void TimeGridView::selectEvent(int shownIndex, bool add)
{
    if (shownIndex < 0 || shownIndex >= m_events.size())
        return;
    const QString key = eventKey(m_events.at(shownIndex));
    if (!add)
        m_selectedKeys.clear();
    if (add && m_selectedKeys.contains(key))
        m_selectedKeys.removeAll(key);
    else
        m_selectedKeys.append(key);
    m_selectionAnchor = m_selectionFirst = m_selectionLast = QDate();
    viewport()->update();
    Q_EMIT selectionChanged();
}

void TimeGridView::reload()
{
    m_events = m_model ? m_model->eventsIn(m_layout.rangeStart(), m_layout.rangeEnd()) : QList<SchedulerEvent>();
    m_bars = m_layout.arrange(m_events);
    // The way back from an event to its bar; -1 stays for an event that arrange gave no bar.
    m_barOfEvent = QList<int>(m_events.size(), -1);
    for (int i = 0; i < m_bars.size(); ++i)
        m_barOfEvent[m_bars.at(i).event] = i;
    // Events that left the model leave the selection.
    QStringList kept;
    // Only the shown events are searched, so one that moved out of the date range is deselected as
    // well.
    for (const QString &key : std::as_const(m_selectedKeys)) {
        if (std::any_of(m_events.cbegin(), m_events.cend(),
                        [&](const SchedulerEvent &event) { return eventKey(event) == key; }))
            kept.append(key);
    }
    // kept holds a part of the old keys, so comparing the sizes is enough to detect a loss.
    const bool selectionLost = kept.size() != m_selectedKeys.size();
    m_selectedKeys = kept;
    updateScrollBars();
    viewport()->update();
    // Sent last, when events, bars and selection agree again and a slot can ask for
    // selectedEvents.
    if (selectionLost)
        Q_EMIT selectionChanged();
}

// Scrolled by 300, viewport x 50 is content x 350; viewportX goes the other way.
double TimeGridView::contentX(int x) const
{
    return double(x + horizontalScrollBar()->value());
}

int TimeGridView::viewportX(double x) const
{
    return int(std::floor(x)) - horizontalScrollBar()->value();
}

void TimeGridView::updateScrollBars()
{
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(0, m_layout.width() - area.width()));
    // One lane more than the bars need, so that free space to click on remains below the lowest
    // bar.
    const int lanesHeight = TimeGridLayout::laneCount(m_bars) * kLaneHeight + kLaneHeight;
    const int visibleHeight = std::max(0, area.height() - headerHeight());
    verticalScrollBar()->setPageStep(visibleHeight);
    verticalScrollBar()->setRange(0, std::max(0, lanesHeight - visibleHeight));
}

QRect TimeGridView::barRect(int shownIndex) const
{
    if (shownIndex < 0 || shownIndex >= m_barOfEvent.size() || m_barOfEvent.at(shownIndex) < 0)
        return {};
    const QRectF rect = m_bars.at(m_barOfEvent.at(shownIndex)).rect;
    const int left = viewportX(rect.left());
    // At least one pixel wide. QRect's corner points are inclusive, hence right - 1 below: a
    // one-day bar at the left edge covers pixels 0 to 99.
    const int right = std::max(left + 1, viewportX(rect.right()));
    // Moving the top down by 2 and shortening the height by 4 leaves three free pixels between
    // bars in neighbouring lanes.
    const int top = headerHeight() + int(rect.top()) - verticalScrollBar()->value() + 2;
    return QRect(QPoint(left, top), QPoint(right - 1, top + int(rect.height()) - 4));
}

QRect TimeGridView::dayRect(const QDate &day) const
{
    // An invalid day sorts before all valid ones, so it gives an empty rectangle too.
    if (day < firstDate() || day > lastDate())
        return {};
    const int left = viewportX(double(firstDate().daysTo(day)) * TimeGridLayout::kDayWidth);
    return QRect(left, headerHeight(), TimeGridLayout::kDayWidth, viewport()->height() - headerHeight());
}

TimeGridHit TimeGridView::hitTest(const QPoint &pos) const
{
    TimeGridHit hit;
    if (!viewport()->rect().contains(pos))
        return hit;
    const double x = contentX(pos.x());
    // In a viewport wider than the range, the space after the last day belongs to no area, and the
    // hit keeps its defaults.
    if (x < 0 || x >= m_layout.width())
        return hit;
    hit.day = m_layout.dayAt(x);
    // The part of the column left of x: 250 lies in day 2 with fraction 0.5, which is twelve hours
    // after the day's start.
    const double dayFraction = x / TimeGridLayout::kDayWidth - double(firstDate().daysTo(hit.day));
    hit.time = hit.day.startOfDay().addMSecs(qint64(dayFraction * 24 * 3600 * 1000));
    // Tested before the bars, because a bar scrolled upwards may lie beneath the header.
    if (pos.y() < headerHeight()) {
        hit.area = TimeGridHit::Area::Header;
        return hit;
    }
    for (int i = 0; i < m_events.size(); ++i) {
        if (barRect(i).contains(pos)) {
            hit.area = TimeGridHit::Area::Event;
            hit.eventIndex = i;
            hit.event = m_events.at(i);
            return hit;
        }
    }
    hit.area = TimeGridHit::Area::FreeSpace;
    return hit;
}

int TimeGridView::deleteSelectedEvents()
{
    if (!m_model)
        return 0;
    // Copied up front. The update keeps this loop's removals from reloading the view until
    // endUpdate, where reload also drops the deleted events' keys.
    const QList<SchedulerEvent> selected = selectedEvents();
    int deleted = 0;
    m_model->beginUpdate();
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        // An occurrence is not stored on its own, and deleting it must not take its series.
        if (it->id.isEmpty())
            continue;
        if (m_beforeDelete && !m_beforeDelete(*it))
            continue;
        // An exception that already went with its pattern makes remove return false and is not
        // counted.
        if (m_model->remove(it->id))
            ++deleted;
    }
    m_model->endUpdate();
    return deleted;
}

// Page steps and ranges depend on the viewport's size, so they are worked out anew.
void TimeGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The whole viewport is repainted instead of shifted, since the header stays in place vertically
// and captions move with the visible edge.
void TimeGridView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TimeGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    // Back to front: day backgrounds first, bars over them, the header last.
    paintDays(painter);
    paintBars(painter);
    paintHeader(painter);
}

void TimeGridView::paintDays(QPainter &painter)
{
    const int width = viewport()->width();
    const int top = headerHeight();
    const QDate today = QDate::currentDate();
    const QColor selection = palette().highlight().color().lighter(170);
    for (QDate day = firstVisibleDate(); day <= lastDate(); day = day.addDays(1)) {
        const QRect rect = dayRect(day);
        if (rect.left() >= width)
            break;
        // The selection wins over today's colour, and today's over the weekend's.
        if (m_selectionFirst.isValid() && day >= m_selectionFirst && day <= m_selectionLast)
            painter.fillRect(rect, selection);
        else if (day == today)
            painter.fillRect(rect, QColor(255, 248, 220));
        else if (day.dayOfWeek() >= 6)
            painter.fillRect(rect, QColor(245, 245, 245));
        painter.setPen(QColor(220, 220, 220));
        painter.drawLine(rect.right(), top, rect.right(), rect.bottom());
    }
}

void TimeGridView::paintBars(QPainter &painter)
{
    painter.save();
    // Keeps bars scrolled upwards out of the header; restore lifts the clip again before the
    // header is painted.
    painter.setClipRect(QRect(0, headerHeight(), viewport()->width(), viewport()->height() - headerHeight()));
    const QRect visible = viewport()->rect();
    for (int i = 0; i < m_events.size(); ++i) {
        const QRect rect = barRect(i);
        if (rect.isEmpty() || !rect.intersects(visible))
            continue;
        const SchedulerEvent &event = m_events.at(i);
        const bool selected = isSelected(i);
        TimeGridEventStyle style;
        style.fill = selected ? palette().highlight().color() : QColor(228, 238, 252);
        style.border = selected ? palette().highlight().color().darker(130) : QColor(120, 150, 200);
        style.text = selected ? palette().highlightedText().color() : QColor(Qt::black);
        // Called after the defaults are set, so the hook only needs to change what differs. It is
        // asked only for bars in view.
        if (m_styleHook)
            m_styleHook(event, selected, style);
        painter.setPen(style.border);
        painter.setBrush(style.fill);
        // The outline of a one-pixel pen reaches one pixel further right and down than the
        // rectangle, so it is drawn smaller to stay inside the bar.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        QFont font = painter.font();
        // Set either way, so that one bar's strike-out does not carry over to the next.
        font.setStrikeOut(style.strikeOut);
        painter.setFont(font);
        painter.setPen(style.text);
        // Keep the caption in sight while the bar's start is scrolled away.
        QRect textRect = rect.adjusted(3, 0, -3, 0);
        textRect.setLeft(std::max(textRect.left(), 3));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(event.caption, Qt::ElideRight, textRect.width()));
    }
    painter.restore();
}

void TimeGridView::paintHeader(QPainter &painter)
{
    const int width = viewport()->width();
    const QRect header(0, 0, width, headerHeight());
    painter.fillRect(header, palette().button());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, kHeaderRowHeight, width, kHeaderRowHeight);
    painter.drawLine(0, headerHeight() - 1, width, headerHeight() - 1);
    const QDate firstVisible = firstVisibleDate();
    // This Monday may lie before the first day. For a range that begins on a Wednesday it is day
    // -2, and its week starts at content x -200.
    for (QDate monday = mondayOf(firstVisible); monday <= lastDate(); monday = monday.addDays(7)) {
        const int left = viewportX(double(firstDate().daysTo(monday)) * TimeGridLayout::kDayWidth);
        if (left >= width)
            break;
        const QRect rect(left, 0, 7 * TimeGridLayout::kDayWidth, kHeaderRowHeight);
        painter.setPen(palette().mid().color());
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.setPen(palette().buttonText().color());
        // The week's text stays in sight while the week is partly scrolled away.
        const QRect textRect = rect.intersected(header).adjusted(2, 0, -2, 0);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(weekHeaderText(monday), Qt::ElideRight, textRect.width()));
    }
    const QDate today = QDate::currentDate();
    for (QDate day = firstVisible; day <= lastDate(); day = day.addDays(1)) {
        const int left = viewportX(double(firstDate().daysTo(day)) * TimeGridLayout::kDayWidth);
        if (left >= width)
            break;
        const QRect rect(left, kHeaderRowHeight, TimeGridLayout::kDayWidth, kHeaderRowHeight);
        // One pixel less above and below leaves the header's horizontal lines uncovered.
        if (day == today)
            painter.fillRect(rect.adjusted(0, 1, 0, -1), QColor(255, 226, 160));
        painter.setPen(palette().mid().color());
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.setPen(palette().buttonText().color());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, dayHeaderText(day));
    }
}

void TimeGridView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const TimeGridHit hit = hitTest(event->position().toPoint());
    if (hit.area == TimeGridHit::Area::Event) {
        const bool add = event->modifiers().testFlag(Qt::ControlModifier);
        // A right click keeps a selection the event already belongs to, for the menu.
        if (!(event->button() == Qt::RightButton && isSelected(hit.eventIndex)))
            selectEvent(hit.eventIndex, add);
        // Returning here means that pressing on an event does not start a drag over days.
        return;
    }
    if (hit.area != TimeGridHit::Area::FreeSpace && hit.area != TimeGridHit::Area::Header)
        return;
    const bool insideSelection =
        m_selectionFirst.isValid() && hit.day >= m_selectionFirst && hit.day <= m_selectionLast;
    // Keeps the run of days for the context menu, as for selected events above.
    if (event->button() == Qt::RightButton && insideSelection)
        return;
    if (!m_selectedKeys.isEmpty()) {
        // No signal is needed here: selecting events had reset the days and the anchor, so
        // setSelectedDays below sees a change and announces it.
        m_selectedKeys.clear();
        viewport()->update();
    }
    // The anchor stays put: from the 5th, Shift and the 8th select 5 to 8, and Shift and the 3rd
    // then select 3 to 5.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && m_selectionAnchor.isValid()) {
        setSelectedDays(m_selectionAnchor, hit.day);
    } else {
        m_selectionAnchor = hit.day;
        m_selectionFirst = m_selectionLast = QDate(); // so that a click on the same day announces itself
        setSelectedDays(hit.day, hit.day);
    }
    // Another button selects the day as well but starts no drag.
    m_draggingDays = event->button() == Qt::LeftButton;
}

void TimeGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_draggingDays)
        return;
    const QPoint pos = event->position().toPoint();
    // dayAt clamps to the range, so the drag goes on when the mouse leaves the viewport, where
    // hitTest would give no day.
    setSelectedDays(m_selectionAnchor, m_layout.dayAt(contentX(pos.x())));
}

void TimeGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_draggingDays && event->button() == Qt::LeftButton) {
        setSelectedDays(m_selectionAnchor, m_layout.dayAt(contentX(event->position().toPoint().x())));
        m_draggingDays = false;
    }
}

void TimeGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TimeGridHit hit = hitTest(event->position().toPoint());
    if (hit.area == TimeGridHit::Area::Event)
        Q_EMIT openRequested(hit.event);
    else if (hit.area == TimeGridHit::Area::FreeSpace) {
        // Makes sure that the times sent with the signal are valid and take in the clicked day.
        if (!m_selectionFirst.isValid() || hit.day < m_selectionFirst || hit.day > m_selectionLast)
            selectDays(hit.day, hit.day);
        Q_EMIT newEventRequested(selectionStart(), selectionFinish());
    }
}

void TimeGridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QList<SchedulerEvent> selected = selectedEvents();
        if (!selected.isEmpty())
            Q_EMIT openRequested(selected.first());
        return;
    }
    case Qt::Key_Delete:
        // A handler replaces the built-in deletion entirely, so it has to delete the events
        // itself.
        if (m_deleteHandler)
            m_deleteHandler();
        else
            deleteSelectedEvents();
        return;
    default:
        // Leaves other keys to the base class, such as the arrows that scroll.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TimeGridView::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint pos = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: at the first selected event, else at the selected days.
        const QList<SchedulerEvent> selected = selectedEvents();
        int shown = -1;
        for (int i = 0; !selected.isEmpty() && i < m_events.size(); ++i) {
            if (eventKey(m_events.at(i)) == eventKey(selected.first()))
                shown = i;
        }
        // With neither an event nor days selected the rectangle is empty, and the position that
        // came with the event is kept.
        const QRect rect = shown >= 0 ? barRect(shown) : dayRect(m_selectionFirst);
        if (!rect.isEmpty())
            pos = rect.center();
    }
    // Mouse and keyboard go through the same hit test, so the receiver learns of day and event in
    // the same way.
    const TimeGridHit hit = hitTest(pos);
    Q_EMIT contextMenuRequested(hit, viewport()->mapToGlobal(pos));
}
