#include "SchedulerControl.h"

#include "RecurrenceInfo.h"
#include "SchedulerDayView.h"
#include "SchedulerMonthView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

namespace {

QDate mondayOf(const QDate &day)
{
    return day.addDays(1 - day.dayOfWeek());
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
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_dayScroll);
    m_stack->addWidget(m_monthView);
    connect(m_dayScroll->verticalScrollBar(), &QScrollBar::valueChanged, m_dayView,
            &SchedulerDayView::setScrollOffset);
    connect(&m_model, &SchedulerEventModel::changed, this, &SchedulerControl::relayout);
    relayout();
}

SchedulerControl::~SchedulerControl() = default;

bool SchedulerControl::setViewKind(SchedulerViewKind kind)
{
    if (kind == SchedulerViewKind::TimeGrid)
        return false;
    if (kind == m_kind)
        return true;
    // Leaving the month view opens the first selected day.
    if (m_kind == SchedulerViewKind::Month)
        m_anchor = m_firstSelectedDay;
    m_kind = kind;
    m_firstSelectedDay = m_lastSelectedDay = m_anchor;
    m_stack->setCurrentWidget(kind == SchedulerViewKind::Month ? static_cast<QWidget *>(m_monthView) : m_dayScroll);
    relayout();
    showWorkStart();
    Q_EMIT viewKindChanged(kind);
    return true;
}

void SchedulerControl::goToDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_anchor = m_firstSelectedDay = m_lastSelectedDay = date;
    m_range = {};
    relayout();
    showWorkStart();
}

void SchedulerControl::goToToday()
{
    goToDate(QDate::currentDate());
}

QList<QDate> SchedulerControl::columnDays() const
{
    QList<QDate> days;
    switch (m_kind) {
    case SchedulerViewKind::Day:
        for (QDate d = m_firstSelectedDay; d <= m_lastSelectedDay; d = d.addDays(1))
            days.append(d);
        break;
    case SchedulerViewKind::WorkWeek:
        for (QDate d = mondayOf(m_anchor); d <= mondayOf(m_anchor).addDays(6); d = d.addDays(1)) {
            if (m_options.isWorkDay(d.dayOfWeek()))
                days.append(d);
        }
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
    if (m_kind != SchedulerViewKind::Month)
        return columnDays();
    QList<QDate> days;
    for (QDate d = m_firstSelectedDay; d <= m_lastSelectedDay; d = d.addDays(1))
        days.append(d);
    return days;
}

void SchedulerControl::selectDays(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    m_firstSelectedDay = first;
    // A day view shows at most two weeks side by side.
    m_lastSelectedDay = m_kind == SchedulerViewKind::Day ? std::min(last, first.addDays(13)) : last;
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
    if (m_kind != SchedulerViewKind::Month)
        return columnDays().first();
    return mondayOf(QDate(m_anchor.year(), m_anchor.month(), 1));
}

QDate SchedulerControl::lastShownDate() const
{
    if (m_kind != SchedulerViewKind::Month)
        return columnDays().last();
    return firstShownDate().addDays(6 * 7 - 1);
}

void SchedulerControl::setOptions(const SchedulerOptions &options)
{
    m_options = options.sanitized();
    relayout();
    showWorkStart();
}

void SchedulerControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showWorkStart();
}

void SchedulerControl::showWorkStart()
{
    if (m_kind == SchedulerViewKind::Month)
        return;
    m_dayScroll->verticalScrollBar()->setValue(m_dayView->workStartOffset());
}

void SchedulerControl::setDrawHooks(SchedulerDrawHooks hooks)
{
    m_hooks = std::move(hooks);
    update();
    m_dayView->update();
    m_monthView->update();
}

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

void SchedulerControl::setSelectedEvents(const QList<SchedulerEvent> &events)
{
    m_selectedEvents = events;
    if (!events.isEmpty())
        m_range = {};
    m_dayView->update();
    m_monthView->update();
    Q_EMIT selectionChanged();
}

void SchedulerControl::setSelectedRange(const SchedulerRange &range)
{
    m_range = range;
    if (range.isValid())
        m_selectedEvents.clear();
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
    const SchedulerEvent *stored = event.id.isEmpty() ? nullptr : m_model.find(event.id);
    SchedulerEvent edited = stored ? *stored : event;
    if (!m_editor(edited, false))
        return false;
    if (event.type != SchedulerEventType::Occurrence)
        return m_model.post(edited);
    // An occurrence is not stored: what was edited stands in for it, split off its series.
    return replaceOccurrence(event, [&](SchedulerEvent &exception) {
        const QString id = exception.id;
        const SchedulerEventType type = edited.type == SchedulerEventType::Occurrence ? exception.type : edited.type;
        exception = edited;
        exception.id = id;
        exception.parentId = event.parentId;
        exception.type = type;
    });
}

bool SchedulerControl::newEvent(bool allDay)
{
    SchedulerEvent event;
    SchedulerRange range = m_range;
    if (!range.isValid() || range.allDay != allDay) {
        const QDate day = m_firstSelectedDay;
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
    SchedulerEvent pattern = *found;
    RecurrenceInfo info = RecurrenceInfo::fromText(pattern.recurrenceInfo);
    info.addException(event.start);
    pattern.recurrenceInfo = info.toText();
    return m_model.post(pattern);
}

void SchedulerControl::deleteSelected()
{
    const QList<SchedulerEvent> selected = m_selectedEvents;
    QList<SchedulerEvent> kept;
    m_model.beginUpdate();
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        const SchedulerEvent &event = selected.at(i);
        if ((m_beforeDelete && !m_beforeDelete(event)) || !removeOne(event))
            kept.prepend(event);
    }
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

bool SchedulerControl::replaceOccurrence(const SchedulerEvent &occurrence,
                                         const std::function<void(SchedulerEvent &)> &change)
{
    const SchedulerEvent *pattern = m_model.find(occurrence.parentId);
    if (!pattern)
        return false;
    const SchedulerEvent before = *pattern;
    m_model.beginUpdate();
    std::optional<SchedulerEvent> split = m_model.splitOccurrence(
        occurrence.parentId, Occurrence{occurrence.recurrenceIndex, occurrence.start, occurrence.finish});
    bool done = false;
    if (split) {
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

void SchedulerControl::relayout()
{
    // Selected events follow their stored state; those gone are no longer selected.
    if (!m_selectedEvents.isEmpty()) {
        QList<SchedulerEvent> still;
        const QList<SchedulerEvent> shown = m_model.eventsIn(QDateTime(firstShownDate(), QTime(0, 0)),
                                                             QDateTime(lastShownDate().addDays(1), QTime(0, 0)));
        for (const SchedulerEvent &e : shown) {
            if (isSelected(e) && !std::any_of(still.begin(), still.end(),
                                              [&](const SchedulerEvent &s) { return sameEvent(s, e); }))
                still.append(e);
        }
        m_selectedEvents = still;
    }
    if (m_kind == SchedulerViewKind::Month)
        m_monthView->rebuild();
    else
        m_dayView->rebuild();
    Q_EMIT shownDaysChanged();
}
