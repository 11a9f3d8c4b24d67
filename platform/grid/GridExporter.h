#pragma once

#include "GridSnapshot.h"

#include <QString>

class GridModel;

// The grid's own exports: every row, with every group expanded, in the shown
// columns and their order, group rows and preview lines included. Files are
// UTF-8 and replace an existing file only once completely written.
class GridExporter
{
public:
    explicit GridExporter(const GridModel &model);

    // Excel workbook; numbers and dates stay numbers, dates formatted.
    bool writeXlsx(const QString &path, QString *error = nullptr) const;
    bool writeHtml(const QString &path, QString *error = nullptr) const;
    // One line per row: the cells separated by tabs; group rows indented by
    // level, preview lines indented under their row. Cells that would move
    // the columns are quoted, texts that a spreadsheet would take for a
    // formula start with an apostrophe.
    bool writeText(const QString &path, QString *error = nullptr) const;

    QString html() const;
    QString text() const;

private:
    const GridModel &m_model;
    GridSnapshot m_snapshot;
    QList<GridSnapshotLine> m_lines;
};
