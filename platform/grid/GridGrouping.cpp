/*
 * Sorts the records of a store and cuts the sorted order into nested groups. build has ranks turn
 * column values into integers, one per record, sorts the record numbers by comparing those
 * integers, and lets splitGroups cut runs of equal rank into a tree. m_order maps positions to
 * records and m_positionOf maps them back; the groups refer to each other by index in m_groups.
 * Ranks are cached between builds, so invalidate must be called when values change and before the
 * next build.
 */
#include "GridGrouping.h"

#include "DateTimeUtils.h"
#include "GridRecordStore.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace {

// One sort criterion. The pointer leads into a vector owned by the rank cache and is indexed by
// record, so that cache entry must stay until the sort is done.
struct SortKey
{
    const int *ranks;
    bool descending;
};

bool isTextKind(const GridColumn &column)
{
    return column.kind == GridColumnKind::Text;
}

// With byDay, times on the same day give the same key and so the same rank. Checks become 0 and 1,
// which puts unticked before ticked in ascending order.
double numericKey(const GridColumn &column, const QVariant &value, bool byDay)
{
    if (column.kind == GridColumnKind::Check)
        return value.toBool() ? 1 : 0;
    const double v = GridColumn::numberOf(value);
    return byDay ? DateTimeUtils::dateOf(v) : v;
}

} // namespace

// Texts are ordered by Chinese collation, whatever the user's own locale is.
GridGrouping::GridGrouping()
    : m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
}

void GridGrouping::invalidate(int column)
{
    // Rows being filled after a clear find nothing to forget: no lookups.
    if (m_rankCache.isEmpty())
        return;
    if (column < 0) {
        m_rankCache.clear();
        return;
    }
    // A column can have two entries, by full value and by day: column 3 uses keys 6 and 7.
    m_rankCache.remove(column * 2);
    m_rankCache.remove(column * 2 + 1);
}

// Rank 0 is the empty value, so that empty cells sort first; equal values
// share a rank.
const std::vector<int> &GridGrouping::ranks(const GridRecordStore &store, const GridColumn &column, int columnIndex,
                                            bool byDay)
{
    const int cacheKey = columnIndex * 2 + (byDay ? 1 : 0);
    auto cached = m_rankCache.find(cacheKey);
    // The size test catches added or removed records only; a value changed in place goes unnoticed
    // unless invalidate was called.
    if (cached != m_rankCache.end() && int(cached->size()) == store.count())
        return *cached;

    // A pooled column is ranked once per distinct value, then each record
    // takes the rank of its value.
    const int n = store.count();
    const int slots = store.slotCount(columnIndex);
    const bool pooled = slots > 0;
    const int units = pooled ? slots : n;
    const auto valueOf = [&](int unit) -> const QVariant & {
        return pooled ? store.slotValue(columnIndex, unit) : store.value(unit, columnIndex);
    };
    std::vector<int> result(size_t(units), 0);
    // Each distinct text gets an id first, so its collation key is computed once. For b, a, empty,
    // b the ids are 0, 1, -1, 0; sorting puts a before b, and the ranks become 2, 1, 0, 2.
    if (isTextKind(column)) {
        QHash<QString, int> idOfText;
        std::vector<int> idOf(size_t(units), -1);
        QStringList texts;
        for (int u = 0; u < units; ++u) {
            const QVariant &v = valueOf(u);
            if (column.isEmptyValue(v))
                continue;
            const QString s = v.toString();
            auto it = idOfText.constFind(s);
            if (it == idOfText.constEnd()) {
                it = idOfText.insert(s, int(texts.size()));
                texts.append(s);
            }
            idOf[size_t(u)] = *it;
        }
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(texts.size()));
        for (const QString &s : std::as_const(texts))
            keys.push_back(m_collator.sortKey(s));
        std::vector<int> sorted(size_t(texts.size()));
        std::iota(sorted.begin(), sorted.end(), 0);
        // Different texts that collate as equal are ordered by plain comparison and still get
        // different ranks, so they do not merge into one group.
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return c != 0 ? c < 0 : texts[a] < texts[b];
        });
        std::vector<int> rankOfId(sorted.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            rankOfId[size_t(sorted[i])] = int(i) + 1;
        for (int u = 0; u < units; ++u) {
            const int id = idOf[size_t(u)];
            if (id >= 0)
                result[size_t(u)] = rankOfId[size_t(id)];
        }
    } else {
        // Pairs sort by value, and the rank grows only when the value changes: 5, 2, empty, 5
        // gives the ranks 2, 1, 0, 2.
        std::vector<std::pair<double, int>> values;
        values.reserve(size_t(units));
        for (int u = 0; u < units; ++u) {
            const QVariant &v = valueOf(u);
            if (!column.isEmptyValue(v))
                values.emplace_back(numericKey(column, v, byDay), u);
        }
        std::sort(values.begin(), values.end());
        int rank = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            if (i == 0 || values[i].first != values[i - 1].first)
                ++rank;
            result[size_t(values[i].second)] = rank;
        }
    }
    // So far the ranks belong to slots; spread them so that the cached vector has one entry per
    // record, as the sort and the size test above expect.
    if (pooled) {
        std::vector<int> rankOfSlot = std::move(result);
        result.resize(size_t(n));
        for (int r = 0; r < n; ++r)
            result[size_t(r)] = rankOfSlot[size_t(store.slotAt(r, columnIndex))];
    }
    return *m_rankCache.insert(cacheKey, std::move(result));
}

void GridGrouping::build(const GridRecordStore &store, const QList<GridColumn> &columns, const QList<int> &sortColumns)
{
    const int n = store.count();
    QList<int> groupColumns;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].groupIndex >= 0)
            groupColumns.append(c);
    }
    // Columns sharing a groupIndex keep their column order thanks to the stable sort.
    std::stable_sort(groupColumns.begin(), groupColumns.end(),
                     [&](int a, int b) { return columns[a].groupIndex < columns[b].groupIndex; });

    std::vector<SortKey> keys;
    for (int c : std::as_const(groupColumns)) {
        const GridColumn &column = columns[c];
        const bool descending = column.sortOrder == GridSortOrder::Descending;
        const bool byDay = column.kind == GridColumnKind::DateTime && column.groupByDay;
        keys.push_back({ranks(store, column, c, byDay).data(), descending});
        // The day rank must come before the full rank, so that the rows of one day stay together.
        if (byDay) // inside a day, by the time of day
            keys.push_back({ranks(store, column, c, false).data(), descending});
    }
    for (int c : sortColumns) {
        // Grouped columns are already among the keys with their direction. The remaining keys
        // follow the order of sortColumns, the first being the strongest.
        if (c < 0 || c >= columns.size() || columns[c].sortOrder == GridSortOrder::None || columns[c].groupIndex >= 0)
            continue;
        keys.push_back({ranks(store, columns[c], c, false).data(), columns[c].sortOrder == GridSortOrder::Descending});
    }

    m_order.resize(size_t(n));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!keys.empty()) {
        // Ranks 2, 0, 2, 1 give the order 1, 3, 0, 2 ascending and 0, 2, 3, 1 descending, so empty
        // values come last when descending. Equal rows fall back to the record number, which keeps
        // the result the same from build to build.
        std::sort(m_order.begin(), m_order.end(), [&keys](int a, int b) {
            for (const SortKey &key : keys) {
                const int ra = key.ranks[a];
                const int rb = key.ranks[b];
                if (ra != rb)
                    return key.descending ? ra > rb : ra < rb;
            }
            return a < b;
        });
    }
    // The inverse of m_order: the order 1, 3, 0, 2 gives the positions 2, 0, 3, 1.
    m_positionOf.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_positionOf[size_t(m_order[size_t(i)])] = i;

    // Group ids are indexes and are handed out anew by each build; the keys, made from column
    // names and values, are what can find a group again.
    m_groups.clear();
    m_topGroups.clear();
    m_leafBegins.clear();
    m_leafGroups.clear();
    m_groupByKey.clear();
    m_groupLevels = int(groupColumns.size());
    if (!groupColumns.isEmpty())
        splitGroups(store, columns, groupColumns, 0, -1, 0, n, QString());
}

// Cuts the positions from begin up to, but not including, end into groups of one level and
// recurses into each. It relies on m_order being sorted by the group columns, so equal ranks lie
// next to each other: ranks 1, 1, 2 over positions 0 to 2 give the groups 0-2 and 2-3.
void GridGrouping::splitGroups(const GridRecordStore &store, const QList<GridColumn> &columns,
                               const QList<int> &groupColumns, int level, int parent, int begin, int end,
                               const QString &parentKey)
{
    const int columnIndex = groupColumns[level];
    const GridColumn &column = columns[columnIndex];
    const bool byDay = column.kind == GridColumnKind::DateTime && column.groupByDay;
    const std::vector<int> &rank = ranks(store, column, columnIndex, byDay);
    int start = begin;
    while (start < end) {
        const int r0 = rank[size_t(m_order[size_t(start)])];
        int stop = start + 1;
        while (stop < end && rank[size_t(m_order[size_t(stop)])] == r0)
            ++stop;

        const QVariant &first = store.value(m_order[size_t(start)], columnIndex);
        QString valueKey;
        if (!column.isEmptyValue(first)) {
            // 17 significant digits tell any two different doubles apart, so separate numeric
            // groups do not share a key. An empty value leaves nothing after the equals sign.
            valueKey = isTextKind(column) ? first.toString()
                                          : QString::number(numericKey(column, first, byDay), 'g', 17);
        }
        GridGroupNode node;
        node.parent = parent;
        node.level = level;
        node.column = columnIndex;
        node.begin = start;
        node.end = stop;
        node.key = parentKey + QChar(0x1f) + column.name + QLatin1Char('=') + valueKey;
        const int id = int(m_groups.size());
        // This reference may point into m_groups, so it must not be used after the push_back
        // below, which can move the elements.
        QList<int> &siblings = parent < 0 ? m_topGroups : m_groups[size_t(parent)].children;
        node.row = int(siblings.size());
        siblings.append(id);
        m_groupByKey.insert(node.key, id);
        // Copied because node is moved away next, and the recursion needs the key while m_groups
        // may grow.
        const QString key = node.key;
        m_groups.push_back(std::move(node));

        if (level + 1 < groupColumns.size()) {
            splitGroups(store, columns, groupColumns, level + 1, id, start, stop, key);
        } else {
            // Leaves are reached from left to right, so their starts come out ascending, as the
            // binary search in leafGroupAt needs.
            m_leafBegins.push_back(start);
            m_leafGroups.push_back(id);
        }
        start = stop;
    }
}

int GridGrouping::positionOf(int record) const
{
    if (record < 0 || size_t(record) >= m_positionOf.size())
        return -1;
    return m_positionOf[size_t(record)];
}

int GridGrouping::leafGroupAt(int position) const
{
    if (m_leafBegins.empty())
        return -1;
    // Finds the first leaf starting after the position and steps back one: with starts 0, 2, 5,
    // position 3 falls into the leaf starting at 2. Ends are not checked, so a position past the
    // last row would give the last leaf.
    auto it = std::upper_bound(m_leafBegins.begin(), m_leafBegins.end(), position);
    if (it == m_leafBegins.begin())
        return -1;
    return m_leafGroups[size_t(it - m_leafBegins.begin() - 1)];
}
