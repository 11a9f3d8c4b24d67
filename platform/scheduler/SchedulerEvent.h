#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

// The kinds of event a scheduler holds; the numbers are stored with the rows.
enum class SchedulerEventType : int {
    None = 0,       // a plain event
    Pattern = 1,    // the rule of a recurring series
    Occurrence = 2, // one occurrence, computed from its pattern
    Exception = 3,  // an occurrence split off its series
    Custom = 4,
};

// The event type a stored number stands for; numbers out of range read as None.
SchedulerEventType SchedulerEventTypeFromInt(int value);

// One event of the scheduler. It knows nothing of what the rows stand for:
// callers keep their own columns in the named custom fields.
struct SchedulerEvent
{
    QString id;
    QString parentId; // an exception's or occurrence's pattern
    QString caption;
    QDateTime start;
    QDateTime finish;
    QString location;
    int recurrenceIndex = -1;
    QString recurrenceInfo; // RRULE text with its EXDATE lines, see RecurrenceInfo
    SchedulerEventType type = SchedulerEventType::None;
    bool allDay = false;
    int state = 0;
    QHash<QString, QVariant> customFields;

    QVariant custom(const QString &name) const { return customFields.value(name); }
    void setCustom(const QString &name, const QVariant &value) { customFields.insert(name, value); }

    bool isRecurring() const { return type != SchedulerEventType::None && type != SchedulerEventType::Custom; }

    // The finish the views draw: an event whose finish is not at least one
    // minute after its start is shown one minute long. The stored finish
    // stays as it is.
    QDateTime shownFinish() const;

    friend bool operator==(const SchedulerEvent &, const SchedulerEvent &) = default;
};
