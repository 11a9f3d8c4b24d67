#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list view's grid as the user sees it, handed to the what-you-see exports.

struct TExportJov
{
    QStringList Cells; // one text per caption, in caption order; empty for an empty cell
    QString Detail;    // the line under the row: the contact names
};
using TDynExportJov = QList<TExportJov>;

struct TExportJovGroup
{
    QString Caption; // the group row's text
    TDynExportJov Rows;
};
using TDynExportJovGroup = QList<TExportJovGroup>;

struct TExportJovVisual
{
    QStringList Captions; // visible columns in visible order
    int WideColumn = 0;   // position from 1 of the column made wide (the title column)
    TDynExportJovGroup Groups;

    int rowCount() const
    {
        int count = 0;
        for (const TExportJovGroup &group : Groups)
            count += int(group.Rows.size());
        return count;
    }
    // Nothing to export: no column or no row.
    bool isEmpty() const { return Captions.isEmpty() || rowCount() == 0; }
};
