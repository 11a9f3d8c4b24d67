#pragma once

#include "SchedulerEvent.h"
#include "TFmCalendarEdit.h"

class QPushButton;

// The calendar's event editor: the calendar item editor on one event of the
// scheduler. It stores the item itself, inside the transaction its Execute
// function holds, before the scheduler posts the event; the calendar's post
// then writes the scheduler's fields into the same item.
class TFmcxCalendarEdit : public TFmCalendarEdit
{
    Q_OBJECT
public:
    explicit TFmcxCalendarEdit(IDataInterface *data, QWidget *owner = nullptr);

    // The event's item, or a new one filed under the project given. Opened on
    // one occurrence of a series, the item becomes a new one of its own (the
    // series' fields under a new id) and the recurrence cannot be set.
    // Subject, begin, end and all-day are the event's.
    void LoadEvent(const SchedulerEvent &event, bool isNew, bool occurrence, const QString &projectId,
                   const QString &projectName);
    // The event as the scheduler is to post it, once the editor has stored its item.
    SchedulerEvent editedEvent() const;
    QString EditedCalendarID() const { return record().CalendarID; }

    // "循环": the series' rule; from then on the event is a series. On a
    // series the rule can be removed: the event is a single one again.
    void btnRecurrenceClick();
    QPushButton *btnRecurrence() const { return m_recurrence; }

protected:
    bool StoreRecord(QString &error) override;

private:
    // All-day keeps the begin day and runs to the next midnight.
    void allDayClicked(bool checked);

    SchedulerEvent m_event;
    QPushButton *m_recurrence;
    bool m_occurrence = false;
    QString m_rule; // set by the recurrence dialog; the event's own otherwise
    bool m_ruleChanged = false;
};

// The editor on event in its own transaction: committed when the editor
// stored the item, rolled back otherwise. True on OK, event then as the
// scheduler is to post it.
bool ExecuteCalendarEventEdit(IDataInterface &data, SchedulerEvent &event, bool isNew, bool occurrence,
                              const QString &projectId, const QString &projectName, QWidget *owner);
