#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The grid as the user sees it, with every group expanded: the shown columns
// in their order, and per row the cell texts and the preview line. The Word
// and Excel exports of the views, the grid's own exports and printing all
// read this.
struct GridSnapshotRow
{
    int record = -1;
    QStringList cells;
    QString preview;
};

struct GridSnapshotGroup
{
    QString columnName;
    QString value;   // the grouped value as text
    QString text;    // caption and value
    QString rowText; // the group row as shown: text and record count
    int recordCount = 0;
    QList<GridSnapshotGroup> groups; // inner levels
    QList<GridSnapshotRow> rows;     // innermost level only
};

struct GridSnapshot
{
    QList<int> columns;
    QStringList columnNames;
    QStringList captions;
    QString previewColumn;
    QList<GridSnapshotGroup> groups; // when grouped
    QList<GridSnapshotRow> rows;     // when not grouped

    bool isGrouped() const { return !groups.isEmpty(); }
    // Position among the shown columns, from 0; -1 when not shown.
    int columnPosition(const QString &name) const { return int(columnNames.indexOf(name)); }
};

// One printed or exported line of a snapshot, top to bottom: a group row or
// a data row (whose preview, if any, goes under it). level: the group depth.
struct GridSnapshotLine
{
    const GridSnapshotGroup *group = nullptr;
    const GridSnapshotRow *row = nullptr;
    int level = 0;
};

QList<GridSnapshotLine> flattenSnapshot(const GridSnapshot &snapshot);
