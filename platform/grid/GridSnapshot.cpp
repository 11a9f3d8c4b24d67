/*
 * Turns the nested groups and rows of a snapshot into one list of lines by a depth-first walk,
 * each group's own line ahead of what it holds.
 */
#include "GridSnapshot.h"

namespace {

void flattenGroup(const GridSnapshotGroup &group, int level, QList<GridSnapshotLine> &lines)
{
    lines.append({&group, nullptr, level});
    for (const GridSnapshotGroup &inner : group.groups)
        flattenGroup(inner, level + 1, lines);
    for (const GridSnapshotRow &row : group.rows)
        lines.append({nullptr, &row, level + 1});
}

} // namespace

QList<GridSnapshotLine> flattenSnapshot(const GridSnapshot &snapshot)
{
    // The lines point into the snapshot, so it must outlive them unchanged.
    QList<GridSnapshotLine> lines;
    for (const GridSnapshotGroup &group : snapshot.groups)
        flattenGroup(group, 0, lines);
    for (const GridSnapshotRow &row : snapshot.rows)
        lines.append({nullptr, &row, 0});
    return lines;
}
