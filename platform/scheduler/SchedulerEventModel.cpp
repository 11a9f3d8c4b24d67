/*
 * Keeps the events in a list, with their instants and parsed rules in two more lists at the same
 * row and a hash from id to row. post writes one row in all of them, remove takes a row out and
 * rebuilds the hash, and clear empties everything. eventsIn reads these lists to pick what
 * overlaps a range and computes a pattern's occurrences on the spot. Each change ends in touch,
 * which emits changed at once or, between beginUpdate and endUpdate, leaves it to the outermost
 * endUpdate.
 */
#include "SchedulerEventModel.h"

#include "RecurrenceRuleCheck.h"

#include <QUuid>

#include <algorithm>
#include <vector>

namespace {

// Keeps endUpdate paired with beginUpdate on every return path.
class UpdateScope
{
public:
    explicit UpdateScope(SchedulerEventModel *model) : m_model(model) { m_model->beginUpdate(); }
    ~UpdateScope() { m_model->endUpdate(); }

private:
    SchedulerEventModel *m_model;
};

} // namespace

SchedulerEventModel::SchedulerEventModel(QObject *parent)
    : QObject(parent)
{
}

void SchedulerEventModel::beginUpdate()
{
    ++m_updateDepth;
}

void SchedulerEventModel::endUpdate()
{
    // An endUpdate without its beginUpdate is ignored; at a depth of -1 the next beginUpdate would
    // only reach 0 and its changes would not be gathered.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_pending) {
        // Cleared before the signal, so that a slot opening and closing its own update does not
        // announce the same change again.
        m_pending = false;
        Q_EMIT changed();
    }
}

void SchedulerEventModel::touch()
{
    if (m_updateDepth > 0)
        m_pending = true;
    else
        Q_EMIT changed();
}

// Removing a row moves all later ones up, so the hash is rebuilt in a pass over the whole list.
void SchedulerEventModel::reindex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_events.size(); ++i)
        m_index.insert(m_events.at(i).id, i);
}

// The pointer leads into m_events and holds only until the list changes; remove and
// splitOccurrence copy the event before they change anything.
const SchedulerEvent *SchedulerEventModel::find(const QString &id) const
{
    const auto it = m_index.constFind(id);
    return it == m_index.cend() ? nullptr : &m_events.at(*it);
}

// The same rule as shownFinish, in milliseconds: an event without a valid finish ends 60000 after
// its start.
SchedulerEventModel::Span SchedulerEventModel::spanOf(const SchedulerEvent &event)
{
    const qint64 start = event.start.toMSecsSinceEpoch();
    const qint64 shortest = start + 60 * 1000;
    return {start, event.finish.isValid() ? std::max(event.finish.toMSecsSinceEpoch(), shortest) : shortest};
}

std::shared_ptr<const SchedulerEventModel::Series> SchedulerEventModel::seriesOf(const SchedulerEvent &event)
{
    if (event.type != SchedulerEventType::Pattern)
        return nullptr;
    auto series = std::make_shared<Series>();
    series->info = RecurrenceInfo::fromText(event.recurrenceInfo);
    // An empty info counts as unreadable, so eventsIn shows such a pattern once.
    series->readable = !series->info.isEmpty()
        && RecurrenceRuleCheck::failure(series->info.rule(), event.start.date()).isEmpty();
    return series;
}

bool SchedulerEventModel::post(SchedulerEvent &event)
{
    // The hook works on a copy, so a refusal leaves the caller's event as it was too.
    SchedulerEvent candidate = event;
    if (candidate.id.isEmpty())
        candidate.id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    const auto previous = m_index.constFind(candidate.id);
    // The row is looked up by the id the event came with, so a hook that changes the id renames
    // this row instead of adding another.
    const qsizetype row = previous == m_index.cend() ? -1 : *previous;
    if (m_beforePost && !m_beforePost(candidate))
        return false;
    if (candidate.id.isEmpty())
        return false;
    // The hook may give the event its stored id; two events must never share one.
    const auto clash = m_index.constFind(candidate.id);
    // Finding its own row is the ordinary replacement. A new event has row -1, so an id already
    // held by row 3 is refused.
    if (clash != m_index.cend() && *clash != row)
        return false;

    if (row < 0) {
        m_index.insert(candidate.id, m_events.size());
        m_events.append(candidate);
        m_spans.append(spanOf(candidate));
        m_series.append(seriesOf(candidate));
    } else {
        // After a rename the old id must leave the hash, or find would still lead from it to this
        // row.
        if (m_events.at(row).id != candidate.id) {
            m_index.remove(m_events.at(row).id);
            m_index.insert(candidate.id, row);
        }
        m_events[row] = candidate;
        m_spans[row] = spanOf(candidate);
        m_series[row] = seriesOf(candidate);
    }
    event = candidate;
    touch();
    return true;
}

bool SchedulerEventModel::remove(const QString &id)
{
    const SchedulerEvent *found = find(id);
    if (!found)
        return false;
    UpdateScope scope(this);
    // Copied because found leads into the list that slots and the removals below change, while
    // eventDeleted still needs the event.
    const SchedulerEvent event = *found;
    Q_EMIT beforeDelete(event);
    if (event.type == SchedulerEventType::Pattern) {
        QStringList children;
        for (const SchedulerEvent &other : std::as_const(m_events)) {
            // The second test keeps a pattern that names itself as parent from removing itself
            // without end. Ids are gathered first because each removal shifts the rows.
            if (other.parentId == event.id && other.id != event.id)
                children.append(other.id);
        }
        for (const QString &child : std::as_const(children))
            remove(child);
    }
    // A handler of beforeDelete may have changed the list.
    const auto row = m_index.constFind(event.id);
    if (row == m_index.cend())
        return false;
    m_events.removeAt(*row);
    m_spans.removeAt(*row);
    m_series.removeAt(*row);
    reindex();
    Q_EMIT eventDeleted(event);
    touch();
    return true;
}

// Sends neither beforeDelete nor eventDeleted, only changed, and nothing at all when the model is
// already empty.
void SchedulerEventModel::clear()
{
    if (m_events.isEmpty())
        return;
    m_events.clear();
    m_spans.clear();
    m_series.clear();
    m_index.clear();
    touch();
}

QList<SchedulerEvent> SchedulerEventModel::eventsIn(const QDateTime &from, const QDateTime &to) const
{
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 toMs = to.toMSecsSinceEpoch();
    // Events are large: each shown one is built once, in its sorted place,
    // from its key; growing and sorting a list of events costs far more.
    struct Key
    {
        qint64 start;
        qsizetype source;     // a plain event in m_events, or a series in series
        qsizetype occurrence; // -1 for a plain event
    };
    std::vector<Key> order;
    QList<SchedulerEvent> series;
    QList<Occurrence> occurrences;
    QList<Occurrence> expanded;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const SchedulerEvent &event = m_events.at(i);
        if (event.type != SchedulerEventType::Pattern) {
            // Occurrences are computed from their pattern below; a stored one would show up twice.
            if (event.type == SchedulerEventType::Occurrence)
                continue;
            const Span &span = m_spans.at(i);
            // Both ends are exclusive: an event from 9:00 to 10:00 is not in a range that starts
            // at 10:00.
            if (span.start < toMs && span.finish > fromMs)
                order.push_back({span.start, i, -1});
            continue;
        }
        const Series &rule = *m_series.at(i);
        if (rule.readable) {
            RecurrenceExpander::expand(rule.info, event.start, event.finish, from, to, expanded);
        } else {
            expanded.clear();
            const Span &span = m_spans.at(i);
            // The single occurrence disappears once its start is excluded, as after
            // splitOccurrence. A finish before the start is raised to the start.
            if (span.start < toMs && span.finish > fromMs && !rule.info.isExcluded(event.start))
                expanded.append({0, event.start, std::max(event.start, event.finish)});
        }
        if (expanded.isEmpty())
            continue;
        // One template per series: the empty id marks a computed occurrence and parentId leads
        // back to the pattern. Index and times are filled in after sorting.
        SchedulerEvent item = event;
        item.id.clear();
        item.parentId = event.id;
        item.type = SchedulerEventType::Occurrence;
        item.recurrenceInfo.clear();
        series.append(std::move(item));
        for (const Occurrence &occurrence : std::as_const(expanded)) {
            order.push_back({occurrence.start.toMSecsSinceEpoch(), series.size() - 1, occurrences.size()});
            occurrences.append(occurrence);
        }
    }
    // Stable, so events with the same start keep the model's order.
    std::stable_sort(order.begin(), order.end(), [](const Key &a, const Key &b) { return a.start < b.start; });
    QList<SchedulerEvent> shown;
    shown.reserve(static_cast<qsizetype>(order.size()));
    for (const Key &key : order) {
        if (key.occurrence < 0) {
            shown.append(m_events.at(key.source));
            continue;
        }
        const Occurrence &occurrence = occurrences.at(key.occurrence);
        SchedulerEvent &item = shown.emplace_back(series.at(key.source));
        item.recurrenceIndex = occurrence.index;
        item.start = occurrence.start;
        item.finish = occurrence.finish;
    }
    return shown;
}

QStringList SchedulerEventModel::unreadableSeries() const
{
    QStringList ids;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        if (m_series.at(i) && !m_series.at(i)->readable)
            ids.append(m_events.at(i).id);
    }
    return ids;
}

std::optional<SchedulerEvent> SchedulerEventModel::splitOccurrence(const QString &patternId,
                                                                   const Occurrence &occurrence)
{
    const SchedulerEvent *found = find(patternId);
    if (!found || found->type != SchedulerEventType::Pattern)
        return std::nullopt;
    UpdateScope scope(this);
    SchedulerEvent pattern = *found;
    RecurrenceInfo info = RecurrenceInfo::fromText(pattern.recurrenceInfo);
    // An excluded start has already left the series; splitting it again would add a second
    // exception for the same time.
    if (info.isExcluded(occurrence.start))
        return std::nullopt;

    // Starting from the pattern carries over its caption, location and custom fields; the cleared
    // id lets post create a new one.
    SchedulerEvent exception = pattern;
    exception.id.clear();
    exception.parentId = pattern.id;
    exception.type = SchedulerEventType::Exception;
    exception.recurrenceIndex = occurrence.index;
    exception.recurrenceInfo.clear();
    exception.start = occurrence.start;
    exception.finish = occurrence.finish;
    if (!post(exception))
        return std::nullopt;

    info.addException(occurrence.start);
    pattern.recurrenceInfo = info.toText();
    if (!post(pattern)) {
        // Undoes the first post, so the occurrence is not shown both in the series and as an
        // exception.
        remove(exception.id);
        return std::nullopt;
    }
    return exception;
}
