#pragma once

#include "RecurrenceExpander.h"
#include "SchedulerEvent.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The events of one scheduler. Changes made between beginUpdate and
// endUpdate are announced by one changed() at the end.
class SchedulerEventModel : public QObject
{
    Q_OBJECT
public:
    // Runs before an event is stored; it may fill in or correct the event.
    // Returning false refuses the change: the model keeps what it had.
    using BeforePost = std::function<bool(SchedulerEvent &event)>;

    explicit SchedulerEventModel(QObject *parent = nullptr);

    void setBeforePost(BeforePost hook) { m_beforePost = std::move(hook); }

    void beginUpdate();
    void endUpdate();

    // Adds the event, or replaces the one with its id. A new event without
    // an id gets a new GUID. On success event holds what was stored.
    bool post(SchedulerEvent &event);
    // Removes the event; a pattern takes its exceptions with it.
    bool remove(const QString &id);
    void clear();

    const QList<SchedulerEvent> &events() const { return m_events; }
    const SchedulerEvent *find(const QString &id) const;

    // What a view shows for [from, to): plain events, exceptions and the
    // occurrences of the patterns that overlap it, ordered by start. A
    // pattern whose rule cannot be expanded shows only its first occurrence,
    // at its own times.
    QList<SchedulerEvent> eventsIn(const QDateTime &from, const QDateTime &to) const;
    // The ids of the patterns whose rule cannot be expanded, in the model's order.
    QStringList unreadableSeries() const;

    // Takes one occurrence out of its series: the pattern gets an EXDATE
    // and an exception event with the occurrence's times stands in for it.
    // Nothing changes when either post is refused.
    std::optional<SchedulerEvent> splitOccurrence(const QString &patternId, const Occurrence &occurrence);

Q_SIGNALS:
    void changed();
    void beforeDelete(const SchedulerEvent &event);
    void eventDeleted(const SchedulerEvent &event);

private:
    void touch();
    void reindex();

    // The instants of each event's start and shown finish, kept beside the
    // events: a view asks for thousands of them, and turning a local time
    // into an instant asks the C library for the zone every time.
    struct Span
    {
        qint64 start = 0;
        qint64 finish = 0;
    };
    static Span spanOf(const SchedulerEvent &event);

    // A pattern's rule, read and checked once when the pattern is posted:
    // its text may carry tens of thousands of exceptions.
    struct Series
    {
        RecurrenceInfo info;
        bool readable = false;
    };
    // Null for an event that is no pattern.
    static std::shared_ptr<const Series> seriesOf(const SchedulerEvent &event);

    QList<SchedulerEvent> m_events;
    QList<Span> m_spans;
    QList<std::shared_ptr<const Series>> m_series;
    QHash<QString, qsizetype> m_index;
    BeforePost m_beforePost;
    int m_updateDepth = 0;
    bool m_pending = false;
};
