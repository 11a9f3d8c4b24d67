/*
 * Turns a grid snapshot into the caption, group and row structure that the exports write.
 */
#include "ExportVisual.h"

namespace {

// Adds a group's own rows before those of its inner groups, depth first.
void collectRows(const GridSnapshotGroup &group, TDynExportJov &rows)
{
    for (const GridSnapshotRow &row : group.rows)
        rows.append({row.cells, row.preview});
    for (const GridSnapshotGroup &inner : group.groups)
        collectRows(inner, rows);
}

} // namespace

TExportJovVisual ExportVisualOf(const GridSnapshot &shot, const QString &wideColumn)
{
    TExportJovVisual visual;
    visual.Captions = shot.captions;
    // Shifted by one: position 2 becomes 3.
    visual.WideColumn = shot.columnPosition(wideColumn) + 1;
    if (!shot.isGrouped()) {
        TExportJovGroup all;
        for (const GridSnapshotRow &row : shot.rows)
            all.Rows.append({row.cells, row.preview});
        // Added even without rows, so an ungrouped grid yields one group without a caption.
        visual.Groups.append(all);
        return visual;
    }
    for (const GridSnapshotGroup &group : shot.groups) {
        TExportJovGroup out;
        out.Caption = group.rowText;
        collectRows(group, out.Rows);
        visual.Groups.append(out);
    }
    return visual;
}
