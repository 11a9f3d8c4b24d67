#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One cell of a DocxTable. Plain text may hold line ends, which become line
// breaks; ready block content (DocxRichText) takes the place of the text.
struct DocxCell
{
    QString text;
    QString blocks;
    bool bold = false;
    QColor shading; // invalid: none
};

// A table with borders filling the text width. Cells are addressed from 0;
// a horizontal merge joins cells of one row into the first of them, whose
// content stays.
class DocxTable
{
public:
    DocxTable(int rows, int columns);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    DocxCell &cell(int row, int column);
    void mergeRow(int row, int firstColumn, int lastColumn);
    void mergeWholeRow(int row) { mergeRow(row, 0, m_columns - 1); }

    // Widths in twips. Without them every column gets an equal share.
    void setColumnWidths(const QList<int> &twips) { m_widths = twips; }
    // The column gets the width (twips) and the others share what is left
    // of the text width in equal parts.
    void setWideColumn(int column, int twips, int textWidth);

    void appendXml(QString &out, int textWidth) const;

private:
    struct Slot
    {
        DocxCell cell;
        int span = 1;
        bool covered = false;
    };

    QList<int> widths(int textWidth) const;

    int m_rows;
    int m_columns;
    QList<Slot> m_slots; // row after row
    QList<int> m_widths;
};
