/*
 * Turns the keys and clicks common to the scheduler's views into calls on the control, which holds
 * the selected events and the selected range and does the opening, adding and deleting. A subclass
 * supplies the hit test and the range geometry; the event number in a hit is an index into
 * m_boxes, so a hit must be used before the boxes are laid out again. Typing over a selected range
 * opens a small editor, which Return closes with a new event and Escape without one.
 */
#include "SchedulerViewBase.h"

#include "SchedulerControl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

SchedulerViewBase::SchedulerViewBase(SchedulerControl *control)
    : QWidget(control)
    , m_control(control)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

QDateTime SchedulerViewBase::wall(const QDateTime &time)
{
    return time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
}

std::pair<QDateTime, QDateTime> SchedulerViewBase::wallTimes(const SchedulerEvent &event)
{
    // Local times are compared as they are: converting them is dear, and a
    // view may show thousands of events.
    const QDateTime start = wall(event.start);
    const QDateTime finish = event.finish.isValid() ? wall(event.finish) : QDateTime();
    // A finish on a later day is taken as it is; on the same day it must lie at least 60 seconds
    // after the start. 9:00:00 to 9:00:30 fails that and gets the event's shownFinish() instead.
    if (finish.isValid()
        && (finish.date() > start.date()
            || (finish.date() == start.date() && start.time().secsTo(finish.time()) >= 60)))
        return {start, finish};
    return {start, wall(event.shownFinish())};
}

void SchedulerViewBase::selectAt(const SchedulerHit &hit, Qt::KeyboardModifiers modifiers)
{
    if (!hit.onEvent()) {
        if (!(modifiers & Qt::ControlModifier))
            m_control->setSelectedEvents({});
        return;
    }
    const SchedulerEvent &event = m_boxes.at(hit.event).event;
    QList<SchedulerEvent> selected = m_control->selectedEvents();
    if (modifiers & Qt::ControlModifier) {
        const auto at = std::find_if(selected.begin(), selected.end(),
                                     [&](const SchedulerEvent &e) { return SchedulerControl::sameEvent(e, event); });
        if (at != selected.end())
            selected.erase(at);
        else
            selected.append(event);
    } else if (!m_control->isSelected(event)) {
        // A plain click on an event that is already selected skips this, so a selection of several
        // events survives the click.
        selected = {event};
    }
    m_control->setSelectedEvents(selected);
}

void SchedulerViewBase::keyPressEvent(QKeyEvent *event)
{
    const QList<SchedulerEvent> &selected = m_control->selectedEvents();
    if (event->key() == Qt::Key_Delete && !selected.isEmpty()) {
        m_control->deleteSelected();
        return;
    }
    const bool open = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                      || (event->key() == Qt::Key_O && event->modifiers() == Qt::ControlModifier);
    if (open && !selected.isEmpty()) {
        m_control->openEvent(selected.first());
        return;
    }
    const QString text = event->text();
    // Shift is let through, since it is part of typing a capital letter. Keys such as Backspace
    // carry text that is not printable and go on to QWidget.
    const bool typed = !text.isEmpty() && text.at(0).isPrint()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // The caption ends up on the selected range, so without a valid range there is nothing to type
    // into.
    if (typed && selected.isEmpty() && m_control->selectedRange().isValid()) {
        startInPlace(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SchedulerViewBase::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const SchedulerHit hit = hitAt(event->position().toPoint());
    if (hit.onEvent()) {
        m_control->openEvent(m_boxes.at(hit.event).event);
        return;
    }
    const SchedulerRange range = rangeAt(hit);
    if (!range.isValid())
        return;
    const SchedulerRange selected = m_control->selectedRange();
    // A double click within a larger selected range keeps that range: with 9:00 to 11:00 selected,
    // a click on 10:00 does not shrink it to one step.
    const bool inside = selected.isValid() && selected.allDay == range.allDay && selected.start <= range.start
                        && range.finish <= selected.finish;
    if (!inside)
        m_control->setSelectedRange(range);
    m_control->newEvent(range.allDay);
}

void SchedulerViewBase::contextMenuEvent(QContextMenuEvent *event)
{
    const SchedulerHit hit = hitAt(event->pos());
    // The ruler's own menu: the scale of its rows.
    if (hit.area == SchedulerHit::Area::TimeRuler) {
        m_control->timeRulerMenu()->popup(event->globalPos());
        return;
    }
    SchedulerEvent shown;
    if (hit.onEvent()) {
        shown = m_boxes.at(hit.event).event;
        if (!m_control->isSelected(shown))
            m_control->setSelectedEvents({shown});
    }
    // Away from an event, the receiver gets a default-constructed one.
    Q_EMIT m_control->contextMenuRequested(hit, shown, event->globalPos());
}

void SchedulerViewBase::paintBox(QPainter &painter, const SchedulerEventBox &box) const
{
    const bool selected = m_control->isSelected(box.event);
    const SchedulerDrawHooks &hooks = m_control->drawHooks();
    // QPainter draws a one-pixel outline just past the right and bottom of the rectangle, so it is
    // shrunk to stay within the box.
    const QRect r = box.rect.adjusted(0, 0, -1, -1);
    painter.setPen(selected ? palette().color(QPalette::Highlight).darker(130) : QColor(0x5b, 0x8f, 0xc7));
    painter.setBrush(selected ? QColor(0xc6, 0xdc, 0xf5) : QColor(0xe6, 0xf0, 0xfb));
    painter.drawRect(r);
    QColor text = Qt::black;
    if (hooks.eventTextColor)
        text = hooks.eventTextColor(box.event, selected);
    QFont font = painter.font();
    font.setStrikeOut(hooks.strikeOut && hooks.strikeOut(box.event, selected));
    painter.setFont(font);
    painter.setPen(text);
    QString caption = box.event.caption;
    if (!box.event.location.isEmpty())
        caption += QStringLiteral(" (%1)").arg(box.event.location);
    painter.drawText(r.adjusted(3, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
    // The painter is the caller's, so the strike-out must not carry over to what is drawn next.
    font.setStrikeOut(false);
    painter.setFont(font);
}

void SchedulerViewBase::startInPlace(const QString &text)
{
    if (!m_inPlace) {
        m_inPlace = new QLineEdit(this);
        m_inPlace->installEventFilter(this);
        connect(m_inPlace, &QLineEdit::returnPressed, this, [this] { finishInPlace(true); });
    }
    m_inPlace->setGeometry(rangeRect());
    // The key that opened the editor is its first text and is not lost.
    m_inPlace->setText(text);
    m_inPlace->show();
    m_inPlace->setFocus();
}

void SchedulerViewBase::finishInPlace(bool keep)
{
    if (!m_inPlace)
        return;
    const QString caption = m_inPlace->text();
    m_inPlace->hide();
    // This can run inside the editor's own returnPressed signal or its event filter, so it must
    // not be deleted on the spot. Clearing the pointer at once makes a repeated call return early
    // and lets the next typing create a new editor.
    m_inPlace->deleteLater();
    m_inPlace = nullptr;
    setFocus();
    if (keep)
        m_control->addEvent(m_control->selectedRange(), caption);
}

bool SchedulerViewBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_inPlace && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        finishInPlace(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
