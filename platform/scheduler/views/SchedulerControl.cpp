/*
 * Shows one model's events in three stacked widgets: a scrolled day view for the day and week
 * kinds, a month view and a time line. The shown days follow from m_kind, m_anchor and the
 * selected days; goToDate() and setViewKind() set these and then run relayout(), which brings the
 * current view up to date and emits shownDaysChanged. Edits go through the model's post() or
 * remove(), and its changed signal leads back to relayout(). The time line and the date navigator
 * keep selections of their own, so two busy flags stop them from echoing changes the control makes
 * itself.
 */
#include "SchedulerControl.h"

#include "DateNavigator.h"
#include "RecurrenceInfo.h"
#include "SchedulerDayView.h"
#include "SchedulerMonthView.h"
#include "TimeGridView.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Qt numbers the days from Monday = 1 to Sunday = 7. Thursday 15 February 2024 goes back 4 - 1 = 3
// days to the 12th, and Sunday the 18th goes back 6 days to the same Monday.
QDate mondayOf(const QDate &day)
{
    return day.addDays(1 - day.dayOfWeek());
}

QString dateText(const QDate &day)
{
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

} // namespace

SchedulerControl::SchedulerControl(QWidget *parent)
    : QWidget(parent)
    , m_anchor(QDate::currentDate())
    , m_firstSelectedDay(m_anchor)
    , m_lastSelectedDay(m_anchor)
{
    m_dayView = new SchedulerDayView(this);
    m_monthView = new SchedulerMonthView(this);
    m_dayScroll = new QScrollArea(this);
    m_dayScroll->setWidgetResizable(true);
    m_dayScroll->setFrameShape(QFrame::NoFrame);
    m_dayScroll->setWidget(m_dayView);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stack = new QStackedLayout;
    m_stack->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_stack, 1);
    m_side = new QWidget(this);
    auto *sideRows = new QVBoxLayout(m_side);
    sideRows->setContentsMargins(4, 4, 4, 4);
    m_navigator = new DateNavigator(m_side);
    m_navigator->setStacked(true);
    sideRows->addWidget(m_navigator);
    m_controlBox = new QWidget(m_side);
    auto *boxRows = new QVBoxLayout(m_controlBox);
    boxRows->setContentsMargins(0, 0, 0, 0);
    sideRows->addWidget(m_controlBox, 1);
    row->addWidget(m_side);
    m_side->hide();
    // The navigator and the views drive each other: a pick there moves the views, and the two
    // connections below mark the views' days in it again. m_navigatorBusy breaks the circle.
    connect(m_navigator, &DateNavigator::selectionChanged, this, &SchedulerControl::takeNavigatorSelection);
    connect(this, &SchedulerControl::shownDaysChanged, this, &SchedulerControl::showInNavigator);
    connect(this, &SchedulerControl::selectionChanged, this, &SchedulerControl::showInNavigator);
    m_stack->addWidget(m_dayScroll);
    m_stack->addWidget(m_monthView);
    // The day view is told how far it is scrolled, so that it can keep its headers in sight while
    // the hours move beneath them.
    connect(m_dayScroll->verticalScrollBar(), &QScrollBar::valueChanged, m_dayView,
            &SchedulerDayView::setScrollOffset);

    // Given the model first, the time line reloads before the control lays out.
    m_timeGrid = new TimeGridView(this);
    m_timeGrid->setModel(&m_model);
    m_timeGrid->setDeleteHandler([this] { deleteSelected(); });
    // The hook reads m_hooks at the time it is called, so hooks set later through setDrawHooks()
    // take effect with a repaint and this style hook need not be installed again.
    m_timeGrid->setEventStyleHook([this](const SchedulerEvent &event, bool selected, TimeGridEventStyle &style) {
        // Selected as in the other views, so that the owner's text colours stay readable.
        if (selected) {
            style.fill = QColor(0xc6, 0xdc, 0xf5);
            style.border = palette().color(QPalette::Highlight).darker(130);
        }
        style.text = m_hooks.eventTextColor ? m_hooks.eventTextColor(event, selected) : QColor(Qt::black);
        style.strikeOut = m_hooks.strikeOut && m_hooks.strikeOut(event, selected);
    });
    m_stack->addWidget(m_timeGrid);
    connect(m_timeGrid, &TimeGridView::selectionChanged, this, &SchedulerControl::takeTimeGridSelection);
    connect(m_timeGrid, &TimeGridView::openRequested, this, [this](const SchedulerEvent &event) { openEvent(event); });
    connect(m_timeGrid, &TimeGridView::newEventRequested, this, [this](const QDateTime &start, const QDateTime &finish) {
        // The range has to be stored as all-day first: newEvent(true) takes m_range over only when
        // its allDay flag matches, and would otherwise fall back to the first selected day.
        setSelectedRange({start, finish, true});
        newEvent(true);
    });
    connect(m_timeGrid, &TimeGridView::contextMenuRequested, this, [this](const TimeGridHit &at, const QPoint &point) {
        // The time line has its own hit type, translated here so that the owner handles one kind
        // of context menu request for all views. A hit on nothing leaves hit.area at its default.
        SchedulerHit hit;
        hit.date = at.day;
        hit.time = at.time;
        switch (at.area) {
        case TimeGridHit::Area::Event:
            hit.area = SchedulerHit::Area::Event;
            hit.event = at.eventIndex;
            break;
        case TimeGridHit::Area::Header:
            hit.area = SchedulerHit::Area::DayHeader;
            break;
        case TimeGridHit::Area::FreeSpace:
            hit.area = SchedulerHit::Area::TimeLineDay;
            break;
        case TimeGridHit::Area::None:
            break;
        }
        Q_EMIT contextMenuRequested(hit, at.event, point);
    });

    // Qt runs slots in the order they were connected. This connection must stay behind setModel(),
    // because relayout() takes over the time line's selected events and would otherwise read them
    // from before the change.
    connect(&m_model, &SchedulerEventModel::changed, this, &SchedulerControl::relayout);
    relayout();
}

SchedulerControl::~SchedulerControl() = default;

// The day, work-week and week kinds share one page of the stack. That page is the scroll area
// around the day view, not the day view itself.
QWidget *SchedulerControl::viewOf(SchedulerViewKind kind) const
{
    switch (kind) {
    case SchedulerViewKind::Month:
        return m_monthView;
    case SchedulerViewKind::TimeGrid:
        return m_timeGrid;
    default:
        return m_dayScroll;
    }
}

bool SchedulerControl::setViewKind(SchedulerViewKind kind)
{
    if (kind < SchedulerViewKind::Day || kind > SchedulerViewKind::TimeGrid)
        return false;
    // Asking for the current kind counts as success but emits no signal and leaves the scroll
    // position alone.
    if (kind == m_kind)
        return true;
    // Leaving the month view or the time line opens the first selected day.
    if (m_kind == SchedulerViewKind::Month || m_kind == SchedulerViewKind::TimeGrid)
        m_anchor = m_firstSelectedDay;
    // m_kind must change before the calls below, since the shown days, relayout() and
    // showWorkStart() all branch on it. The selection shrinks to a single day: with 14 to 16
    // February picked in the month view, the day view opens on the 14th alone.
    m_kind = kind;
    m_firstSelectedDay = m_lastSelectedDay = m_anchor;
    m_stack->setCurrentWidget(viewOf(kind));
    if (kind == SchedulerViewKind::TimeGrid)
        showDayInTimeGrid(m_anchor);
    relayout();
    showWorkStart();
    Q_EMIT viewKindChanged(kind);
    return true;
}

// Moves to one day and makes it the whole day selection; an invalid date changes nothing. The time
// range is dropped, but on the time line showDayInTimeGrid() sets it again to cover that day.
void SchedulerControl::goToDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_anchor = m_firstSelectedDay = m_lastSelectedDay = date;
    m_range = {};
    if (m_kind == SchedulerViewKind::TimeGrid)
        showDayInTimeGrid(date);
    relayout();
    showWorkStart();
}

void SchedulerControl::goToToday()
{
    goToDate(QDate::currentDate());
}

// For the month view and the time line the list is empty, so callers must check the kind before
// they take its first or last day.
QList<QDate> SchedulerControl::columnDays() const
{
    QList<QDate> days;
    switch (m_kind) {
    case SchedulerViewKind::Day:
        for (QDate d = m_firstSelectedDay; d <= m_lastSelectedDay; d = d.addDays(1))
            days.append(d);
        break;
    case SchedulerViewKind::WorkWeek:
        // With Monday to Friday as work days and 15 February 2024 as the anchor, this gives the
        // 12th to the 16th.
        for (QDate d = mondayOf(m_anchor); d <= mondayOf(m_anchor).addDays(6); d = d.addDays(1)) {
            if (m_options.isWorkDay(d.dayOfWeek()))
                days.append(d);
        }
        // With no work day set, the anchor day stands in. firstShownDate() and lastShownDate()
        // call first() and last() on this list, which must not be empty.
        if (days.isEmpty())
            days.append(m_anchor);
        break;
    case SchedulerViewKind::Week:
        for (int i = 0; i < 7; ++i)
            days.append(mondayOf(m_anchor).addDays(i));
        break;
    default:
        break;
    }
    return days;
}

QList<QDate> SchedulerControl::selectedDays() const
{
    if (m_kind != SchedulerViewKind::Month && m_kind != SchedulerViewKind::TimeGrid)
        return columnDays();
    QList<QDate> days;
    for (QDate d = m_firstSelectedDay; d <= m_lastSelectedDay; d = d.addDays(1))
        days.append(d);
    return days;
}

// An invalid or reversed pair is ignored. The time line and the month view report the pick through
// selectionChanged; the day views lay out again and report it through shownDaysChanged.
void SchedulerControl::selectDays(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    m_firstSelectedDay = first;
    // A day view shows at most two weeks side by side.
    m_lastSelectedDay = m_kind == SchedulerViewKind::Day ? std::min(last, first.addDays(13)) : last;
    if (m_kind == SchedulerViewKind::TimeGrid) {
        m_anchor = first;
        // The finish is exclusive: the midnight after the last day. Selecting 12 to 13 February
        // ends the range on the 14th at 00:00.
        m_range = {first.startOfDay(), last.addDays(1).startOfDay(), true};
        m_selectedEvents.clear();
        showInTimeGrid([&] { m_timeGrid->selectDays(first, last); });
        Q_EMIT selectionChanged();
        return;
    }
    // The anchor stays where it is, so picking cells that belong to a neighbouring month does not
    // turn the page.
    if (m_kind == SchedulerViewKind::Month) {
        m_range = {QDateTime(first, QTime(0, 0)), QDateTime(m_lastSelectedDay.addDays(1), QTime(0, 0)), true};
        m_monthView->update();
        Q_EMIT selectionChanged();
        return;
    }
    m_anchor = first;
    relayout();
}

QDate SchedulerControl::firstShownDate() const
{
    if (m_kind == SchedulerViewKind::TimeGrid)
        return m_timeGrid->firstVisibleDate();
    if (m_kind != SchedulerViewKind::Month)
        return columnDays().first();
    // The month page starts on the Monday on or before the 1st. For February 2024, whose 1st is a
    // Thursday, that is 29 January; the six weeks counted in lastShownDate() then end on 10 March.
    return mondayOf(QDate(m_anchor.year(), m_anchor.month(), 1));
}

QDate SchedulerControl::lastShownDate() const
{
    if (m_kind == SchedulerViewKind::TimeGrid) {
        // The last day whose column is (partly) in sight.
        const int width = std::max(1, m_timeGrid->viewport()->width());
        const int offset = m_timeGrid->horizontalScrollBar()->value();
        // Taking 1 off finds the last visible pixel, so a column that starts right at the edge is
        // not counted. If a day were 100 wide, offset 0 and width 200 would give 199 / 100 = 1,
        // the second day; offset 50 would give 249 / 100 = 2, the third, partly in sight.
        return std::min(m_timeGrid->lastDate(),
                        m_timeGrid->firstDate().addDays((offset + width - 1) / TimeGridLayout::kDayWidth));
    }
    if (m_kind != SchedulerViewKind::Month)
        return columnDays().last();
    return firstShownDate().addDays(6 * 7 - 1);
}

void SchedulerControl::setOptions(const SchedulerOptions &options)
{
    m_options = options.sanitized();
    QList<int> workDays;
    for (int day = 1; day <= 7; ++day) {
        if (m_options.isWorkDay(day))
            workDays.append(day);
    }
    m_navigator->setWorkDays(workDays);
    relayout();
    showWorkStart();
}

// The menu is built on the first call and then reused; the control owns it as its parent. The
// check marks are set again on each call, because the scale can also change through setOptions().
QMenu *SchedulerControl::timeRulerMenu()
{
    if (!m_rulerMenu) {
        m_rulerMenu = new QMenu(this);
        m_rulerMenu->setObjectName(QStringLiteral("TimeRulerMenu"));
        auto *scales = new QActionGroup(m_rulerMenu);
        for (const int minutes : SchedulerOptions::kRulerScales) {
            QAction *action = m_rulerMenu->addAction(QStringLiteral("%1 分钟").arg(minutes));
            action->setCheckable(true);
            action->setData(minutes);
            scales->addAction(action);
            connect(action, &QAction::triggered, this, [this, minutes] {
                // Going through setOptions() with a changed copy, instead of writing to m_options,
                // also lays out the view and scrolls it back to the start of work.
                SchedulerOptions changed = m_options;
                changed.timeScale = minutes;
                setOptions(changed);
            });
        }
    }
    for (QAction *action : m_rulerMenu->actions())
        action->setChecked(action->data().toInt() == m_options.timeScale);
    return m_rulerMenu;
}

void SchedulerControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A scroll bar clamps a value to its current range, and that range may not be settled before
    // the control is shown. A position set earlier can be lost, so it is set again here.
    showWorkStart();
}

void SchedulerControl::showWorkStart()
{
    if (m_kind == SchedulerViewKind::Month || m_kind == SchedulerViewKind::TimeGrid)
        return;
    m_dayScroll->verticalScrollBar()->setValue(m_dayView->workStartOffset());
}

void SchedulerControl::setDrawHooks(SchedulerDrawHooks hooks)
{
    m_hooks = std::move(hooks);
    update();
    m_dayView->update();
    m_monthView->update();
    // The time line paints on its viewport, which an update of the outer widget does not repaint.
    m_timeGrid->viewport()->update();
}

// As soon as one side has an id, the ids decide, so a stored event does not match an occurrence
// without one. Occurrences are matched by series and index, not by time: number 3 of a series
// stays the same event after the series moves to another hour.
bool SchedulerControl::sameEvent(const SchedulerEvent &a, const SchedulerEvent &b)
{
    if (!a.id.isEmpty() || !b.id.isEmpty())
        return a.id == b.id;
    return a.parentId == b.parentId && a.recurrenceIndex == b.recurrenceIndex;
}

bool SchedulerControl::isSelected(const SchedulerEvent &event) const
{
    return std::any_of(m_selectedEvents.begin(), m_selectedEvents.end(),
                       [&](const SchedulerEvent &e) { return sameEvent(e, event); });
}

// Picked events replace the time range, while an empty list leaves the range as it is. Events the
// time line does not show are skipped there, though they stay in m_selectedEvents until it is next
// read back.
void SchedulerControl::setSelectedEvents(const QList<SchedulerEvent> &events)
{
    m_selectedEvents = events;
    if (!events.isEmpty())
        m_range = {};
    if (m_kind == SchedulerViewKind::TimeGrid) {
        // Without the busy flag, the time line's signal after the first selectEvent() would
        // overwrite m_selectedEvents with a selection only partly rebuilt.
        showInTimeGrid([&] {
            if (events.isEmpty())
                m_timeGrid->selectDays(m_firstSelectedDay, m_lastSelectedDay);
            const QList<SchedulerEvent> &shown = m_timeGrid->shownEvents();
            // The first match replaces the time line's old selection and the later ones add to it.
            bool add = false;
            for (const SchedulerEvent &event : events) {
                for (int i = 0; i < shown.size(); ++i) {
                    if (sameEvent(shown.at(i), event)) {
                        m_timeGrid->selectEvent(i, add);
                        add = true;
                        break;
                    }
                }
            }
        });
    }
    m_dayView->update();
    m_monthView->update();
    Q_EMIT selectionChanged();
}

// A valid range replaces the picked events; an invalid one clears the range and leaves them.
void SchedulerControl::setSelectedRange(const SchedulerRange &range)
{
    m_range = range;
    if (range.isValid())
        m_selectedEvents.clear();
    if (m_kind == SchedulerViewKind::TimeGrid && range.isValid()) {
        // The time line selects whole days.
        const QDate last = range.finish.time() == QTime(0, 0) ? range.finish.date().addDays(-1) : range.finish.date();
        // A finish at midnight does not reach into its day: a range up to 14 February 00:00 ends
        // with the 13th, one up to 09:00 with the 14th. m_range itself keeps the times it was
        // given.
        m_firstSelectedDay = range.start.date();
        m_lastSelectedDay = std::max(m_firstSelectedDay, last);
        showInTimeGrid([&] { m_timeGrid->selectDays(m_firstSelectedDay, m_lastSelectedDay); });
    }
    m_dayView->update();
    m_monthView->update();
    Q_EMIT selectionChanged();
}

bool SchedulerControl::openEvent(const SchedulerEvent &event)
{
    if (!m_editor) {
        Q_EMIT openRequested(event, false);
        return true;
    }
    // The editor starts from the stored state, as the caller's copy may be older. An occurrence
    // has no stored state of its own and is edited as passed.
    const SchedulerEvent *stored = event.id.isEmpty() ? nullptr : m_model.find(event.id);
    SchedulerEvent edited = stored ? *stored : event;
    if (!m_editor(edited, false))
        return false;
    if (event.type != SchedulerEventType::Occurrence)
        return m_model.post(edited);
    // An occurrence is not stored: what was edited stands in for it, split off its series.
    return replaceOccurrence(event, [&](SchedulerEvent &exception) {
        // The edited copy overwrites the exception completely, so the id given by the split is
        // saved first and put back together with the link to the series. The type comes from the
        // split unless the editor chose another.
        const QString id = exception.id;
        const SchedulerEventType type = edited.type == SchedulerEventType::Occurrence ? exception.type : edited.type;
        exception = edited;
        exception.id = id;
        exception.parentId = event.parentId;
        exception.type = type;
    });
}

// Without an editor the event is only handed to the owner through openRequested, and true then
// does not mean that anything was stored.
bool SchedulerControl::newEvent(bool allDay)
{
    SchedulerEvent event;
    SchedulerRange range = m_range;
    if (!range.isValid() || range.allDay != allDay) {
        const QDate day = m_firstSelectedDay;
        // The fallback is the whole first selected day, or one ruler step from the start of work:
        // with work from 08:00 and a 30-minute scale, 08:00 to 08:30.
        range = allDay ? SchedulerRange{QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0)), true}
                       : SchedulerRange{QDateTime(day, m_options.workStart),
                                        QDateTime(day, m_options.workStart).addSecs(qint64(m_options.timeScale) * 60),
                                        false};
    }
    event.start = range.start;
    event.finish = range.finish;
    event.allDay = allDay;
    if (!m_editor) {
        Q_EMIT openRequested(event, true);
        return true;
    }
    if (!m_editor(event, true))
        return false;
    return m_model.post(event);
}

bool SchedulerControl::addEvent(const SchedulerRange &range, const QString &caption)
{
    if (!range.isValid() || caption.trimmed().isEmpty())
        return false;
    SchedulerEvent event;
    event.caption = caption.trimmed();
    event.start = range.start;
    event.finish = range.finish;
    event.allDay = range.allDay;
    return m_model.post(event);
}

bool SchedulerControl::removeOne(const SchedulerEvent &event)
{
    if (event.type != SchedulerEventType::Occurrence)
        return m_model.remove(event.id);
    // One occurrence goes by taking its day out of the series.
    const SchedulerEvent *found = m_model.find(event.parentId);
    if (!found)
        return false;
    // The pattern is looked up and copied anew on each call, so removing several occurrences of
    // one series adds to the exceptions already posted.
    SchedulerEvent pattern = *found;
    RecurrenceInfo info = RecurrenceInfo::fromText(pattern.recurrenceInfo);
    info.addException(event.start);
    pattern.recurrenceInfo = info.toText();
    return m_model.post(pattern);
}

void SchedulerControl::deleteSelected()
{
    // The loop works on a copy, so a hook that changes the selection does not disturb it.
    const QList<SchedulerEvent> selected = m_selectedEvents;
    QList<SchedulerEvent> kept;
    m_model.beginUpdate();
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        const SchedulerEvent &event = selected.at(i);
        // An event stays when the hook refuses or the removal fails. Prepending makes up for the
        // backward walk and keeps the original order.
        if ((m_beforeDelete && !m_beforeDelete(event)) || !removeOne(event))
            kept.prepend(event);
    }
    // The kept events must be in place before endUpdate(), as a change reported from there runs
    // relayout(), which works on m_selectedEvents.
    m_selectedEvents = kept;
    m_model.endUpdate();
    Q_EMIT selectionChanged();
}

bool SchedulerControl::moveEvent(const SchedulerEvent &event, const QDateTime &start, const QDateTime &finish)
{
    if (event.type != SchedulerEventType::Occurrence) {
        const SchedulerEvent *stored = m_model.find(event.id);
        if (!stored)
            return false;
        // The new times go onto the stored event, so older values in the caller's other fields are
        // not written back.
        SchedulerEvent moved = *stored;
        moved.start = start;
        moved.finish = finish;
        return m_model.post(moved);
    }
    return replaceOccurrence(event, [&](SchedulerEvent &exception) {
        exception.start = start;
        exception.finish = finish;
    });
}

// The occurrence must carry the index and times the series gives it, since these tell the model
// what to split off; new times belong in the change callback.
bool SchedulerControl::replaceOccurrence(const SchedulerEvent &occurrence,
                                         const std::function<void(SchedulerEvent &)> &change)
{
    const SchedulerEvent *pattern = m_model.find(occurrence.parentId);
    if (!pattern)
        return false;
    // Kept by value, because the pointer into the model may not outlive the split and the series
    // must be restorable afterwards.
    const SchedulerEvent before = *pattern;
    m_model.beginUpdate();
    std::optional<SchedulerEvent> split = m_model.splitOccurrence(
        occurrence.parentId, Occurrence{occurrence.recurrenceIndex, occurrence.start, occurrence.finish});
    bool done = false;
    if (split) {
        // The callback gets a copy, which leaves split->id intact for the removal below whatever
        // the callback does.
        SchedulerEvent changed = *split;
        change(changed);
        done = m_model.post(changed);
        if (!done) {
            // The series gets its occurrence back.
            m_model.remove(split->id);
            SchedulerEvent restored = before;
            m_model.post(restored);
        }
    }
    m_model.endUpdate();
    return done;
}

void SchedulerControl::showInTimeGrid(const std::function<void()> &change)
{
    // The former value is put back instead of false, so that a nested call does not lift the guard
    // of the outer one.
    const bool busy = m_timeGridBusy;
    m_timeGridBusy = true;
    change();
    m_timeGridBusy = busy;
}

void SchedulerControl::showDayInTimeGrid(const QDate &day)
{
    showInTimeGrid([&] { m_timeGrid->goToDate(day); });
    m_selectedEvents.clear();
    m_range = {day.startOfDay(), day.addDays(1).startOfDay(), true};
}

void SchedulerControl::takeTimeGridSelection()
{
    // The hidden time line also follows the model, and its selection must not replace the one made
    // in another view.
    if (m_timeGridBusy || m_kind != SchedulerViewKind::TimeGrid)
        return;
    m_selectedEvents = m_timeGrid->selectedEvents();
    const QDateTime start = m_timeGrid->selectionStart();
    if (start.isValid()) {
        const QDateTime finish = m_timeGrid->selectionFinish();
        m_anchor = m_firstSelectedDay = start.date();
        // The time line's finish is the midnight after the last day, hence one day back. When
        // events are picked instead, there is no start, and the selected days stay as they were.
        m_lastSelectedDay = finish.date().addDays(-1);
        m_range = {start, finish, true};
    } else {
        m_range = {};
    }
    Q_EMIT selectionChanged();
}

void SchedulerControl::relayout()
{
    if (m_kind == SchedulerViewKind::TimeGrid) {
        // The time line has read the model again and dropped the events gone.
        m_selectedEvents = m_timeGrid->selectedEvents();
        Q_EMIT shownDaysChanged();
        return;
    }
    // Selected events follow their stored state; those gone are no longer selected.
    if (!m_selectedEvents.isEmpty()) {
        QList<SchedulerEvent> still;
        // Reading the shown days again replaces the old copies with current ones. A selected event
        // that has moved out of these days is dropped from the selection, and the order becomes
        // that of the model.
        const QList<SchedulerEvent> shown = m_model.eventsIn(QDateTime(firstShownDate(), QTime(0, 0)),
                                                             QDateTime(lastShownDate().addDays(1), QTime(0, 0)));
        for (const SchedulerEvent &e : shown) {
            // An event already taken is not added again, should the model list it more than once.
            if (isSelected(e) && !std::any_of(still.begin(), still.end(),
                                              [&](const SchedulerEvent &s) { return sameEvent(s, e); }))
                still.append(e);
        }
        m_selectedEvents = still;
    }
    // The view is rebuilt after the selection has been refreshed, so that it draws the events now
    // selected.
    if (m_kind == SchedulerViewKind::Month)
        m_monthView->rebuild();
    else
        m_dayView->rebuild();
    Q_EMIT shownDaysChanged();
}

QString SchedulerControl::shownPeriodText() const
{
    const QDate first = firstShownDate();
    const QDate last = lastShownDate();
    return first == last ? dateText(first) : dateText(first) + QStringLiteral(" - ") + dateText(last);
}

bool SchedulerControl::print(QPrinter &printer)
{
    QPixmap picture;
    if (m_kind == SchedulerViewKind::Month) {
        picture = m_monthView->grab();
    } else if (m_kind == SchedulerViewKind::TimeGrid) {
        // On the time line, the printout holds just the part in sight.
        picture = m_timeGrid->viewport()->grab();
    } else {
        // All hours, the headers at the top.
        const int scrolled = m_dayScroll->verticalScrollBar()->value();
        // The whole day view is grabbed, including the hours outside the scroll area. With the
        // offset at 0 the headers are drawn at the top instead of at the scrolled position, which
        // is restored afterwards.
        m_dayView->setScrollOffset(0);
        picture = m_dayView->grab();
        m_dayView->setScrollOffset(scrolled);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QFont font = this->font();
    font.setPointSizeF(11);
    painter.setFont(font);
    const int captionHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     shownPeriodText());
    const QRectF room(page.left(), page.top() + captionHeight, page.width(), page.height() - captionHeight);
    if (!picture.isNull() && room.height() > 0) {
        // The smaller factor fits the picture into both directions without distorting it: 1000 ×
        // 500 in a room of 3000 × 1000 gives min(3, 2) = 2, so it is drawn at 2000 × 1000.
        const double scale = std::min(room.width() / picture.width(), room.height() / picture.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(room.topLeft(), QSizeF(picture.size()) * scale), picture, QRectF(picture.rect()));
    }
    return painter.end();
}

bool SchedulerControl::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(printer);
}

void SchedulerControl::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // The dialog can ask for the page repeatedly, for example after a change of paper, and print()
    // then draws it afresh for the printer passed in.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { print(*target); });
    dialog.exec();
}

void SchedulerControl::setNavigatorVisible(bool visible)
{
    m_side->setVisible(visible);
}

bool SchedulerControl::isNavigatorVisible() const
{
    // isHidden() tells what was asked for: it gives the right answer even while the control itself
    // is not on screen, when isVisible() would be false.
    return !m_side->isHidden();
}

void SchedulerControl::setControlBoxWidget(QWidget *widget)
{
    QLayout *rows = m_controlBox->layout();
    while (QLayoutItem *item = rows->takeAt(0)) {
        // takeAt() hands the item over, so it is deleted here. The former widget goes too, once
        // control returns to the event loop; a stretch has no widget.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (widget) {
        widget->setParent(m_controlBox);
        rows->addWidget(widget);
        static_cast<QVBoxLayout *>(rows)->addStretch(1);
        // A change of parent hides a widget, so it has to be shown again. Passing null leaves the
        // box empty.
        widget->show();
    }
}

void SchedulerControl::showInNavigator()
{
    if (m_navigatorBusy)
        return;
    // The navigator marks the days the views show; the month view's and the
    // time line's selected days.
    QDate first = firstShownDate();
    QDate last = lastShownDate();
    if (m_kind == SchedulerViewKind::Month || m_kind == SchedulerViewKind::TimeGrid) {
        first = m_firstSelectedDay;
        last = m_lastSelectedDay;
    }
    if (!first.isValid() || !last.isValid())
        return;
    // selectRange() may report the new selection at once; the flag keeps that from coming back as
    // a pick by the user.
    m_navigatorBusy = true;
    m_navigator->selectRange(first, last);
    m_navigatorBusy = false;
}

void SchedulerControl::takeNavigatorSelection(const QDate &first, const QDate &last)
{
    if (m_navigatorBusy)
        return;
    // While the flag is set, the signals sent by goToDate() and selectDays() do not mark an
    // interim state in the navigator.
    m_navigatorBusy = true;
    // The week views show the week of the first day; the others the days picked.
    goToDate(first);
    if (m_kind != SchedulerViewKind::WorkWeek && m_kind != SchedulerViewKind::Week)
        selectDays(first, last);
    m_navigatorBusy = false;
    // The marks are brought in line with what the views made of the pick. Picking 14 February 2024
    // in the week view marks the 12th to the 18th, while the signal below still carries the 14th.
    showInNavigator();
    Q_EMIT navigatorSelectionChanged(first, last);
}
