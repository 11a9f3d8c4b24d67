#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list view's grid as the user sees it, built by the view for the Word and
// Excel exports and kept alive by it while they run.
struct TExportJov
{
    QStringList Cells; // one text per caption, in the captions' order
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
    QStringList Captions; // the visible columns in their visible order
    int WideColumn = 0;   // from 1; the views pass the title column
    TDynExportJovGroup Groups;

    int rowCount() const
    {
        int rows = 0;
        for (const TExportJovGroup &group : Groups)
            rows += int(group.Rows.size());
        return rows;
    }
};
