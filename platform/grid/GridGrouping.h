#pragma once

#include "GridColumn.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class GridRecordStore;

// A group row: a run of positions [begin, end) of the display order whose
// records share the grouped values of this and every outer level.
struct GridGroupNode
{
    int parent = -1; // -1: a top-level group
    int row = 0;     // position among its parent's children
    int level = 0;
    int column = -1; // the grouped column
    int begin = 0;
    int end = 0;
    QList<int> children; // inner groups; empty at the innermost level
    // Names the group across rebuilds (column and value of every level).
    QString key;
    int recordCount() const { return end - begin; }
};

// The display order of a grid level: records sorted by their grouped columns
// (by level) and then by their sorted columns, split into groups. Text sorts
// in pinyin order. Sorting works on integer ranks per column, computed once
// per distinct value and kept until the column's values change, so 100k
// records sort without one collation per comparison.
class GridGrouping
{
public:
    GridGrouping();

    // columns: the level's columns; sortColumns: the sorted columns that are
    // not grouped, most significant first.
    void build(const GridRecordStore &store, const QList<GridColumn> &columns, const QList<int> &sortColumns);
    // Forgets the ranks of a column whose values changed (-1: every column).
    void invalidate(int column = -1);

    const std::vector<int> &order() const { return m_order; }
    int recordAt(int position) const { return m_order[size_t(position)]; }
    int positionOf(int record) const;
    const std::vector<GridGroupNode> &groups() const { return m_groups; }
    const QList<int> &topGroups() const { return m_topGroups; }
    bool isGrouped() const { return m_groupLevels > 0; }
    // The innermost group holding a display position; -1 when not grouped.
    int leafGroupAt(int position) const;
    int groupByKey(const QString &key) const { return m_groupByKey.value(key, -1); }

    // Compares two texts in the grid's (pinyin) order.
    int compareText(const QString &a, const QString &b) const { return m_collator.compare(a, b); }

private:
    const std::vector<int> &ranks(const GridRecordStore &store, const GridColumn &column, int columnIndex, bool byDay);
    void splitGroups(const GridRecordStore &store, const QList<GridColumn> &columns, const QList<int> &groupColumns,
                     int level, int parent, int begin, int end, const QString &parentKey);

    QCollator m_collator;
    QHash<int, std::vector<int>> m_rankCache; // key: column * 2 + byDay
    std::vector<int> m_order;
    std::vector<int> m_positionOf;
    std::vector<GridGroupNode> m_groups;
    QList<int> m_topGroups;
    std::vector<int> m_leafBegins; // begin of each innermost group, ascending
    std::vector<int> m_leafGroups;
    QHash<QString, int> m_groupByKey;
    int m_groupLevels = 0;
};
