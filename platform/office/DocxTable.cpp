/*
 * Holds a table as a flat list of slots, row after row, and turns it into one w:tbl element.
 * Callers fill slots through cell() and join them with mergeRow(), which only marks spans and
 * leaves the contents in their slots. Nothing is written until appendXml(), which takes the widths
 * set before or shares out the text width, and skips covered slots.
 */
#include "DocxTable.h"

#include "DocxXml.h"

// At least one column is kept, because widths are divided by the column count and merges are
// clamped to the last column.
DocxTable::DocxTable(int rows, int columns)
    : m_rows(qMax(0, rows))
    , m_columns(qMax(1, columns))
    , m_slots(qsizetype(m_rows) * m_columns)
{
}

DocxCell &DocxTable::cell(int row, int column)
{
    Q_ASSERT(row >= 0 && row < m_rows && column >= 0 && column < m_columns);
    return m_slots[qsizetype(row) * m_columns + column].cell;
}

void DocxTable::mergeRow(int row, int firstColumn, int lastColumn)
{
    firstColumn = qBound(0, firstColumn, m_columns - 1);
    lastColumn = qBound(firstColumn, lastColumn, m_columns - 1);
    Slot *slots = m_slots.data() + qsizetype(row) * m_columns;
    // The merge may reach into an earlier merge: its first cell decides.
    while (firstColumn > 0 && slots[firstColumn].covered)
        --firstColumn;
    // An earlier merge that starts inside the range can reach past its end. With columns 3 to 5
    // joined, merging 1 to 3 gives last = 3 + 3 - 1 = 5, so column 1 gets span 5 and columns 2 to
    // 5 are covered.
    int last = lastColumn;
    for (int c = firstColumn; c <= lastColumn; ++c)
        last = qMax(last, c + slots[c].span - 1);
    slots[firstColumn].span = last - firstColumn + 1;
    for (int c = firstColumn + 1; c <= last; ++c) {
        slots[c].covered = true;
        slots[c].span = 1;
    }
}

void DocxTable::setWideColumn(int column, int twips, int textWidth)
{
    if (column < 0 || column >= m_columns)
        return;
    QList<int> result(m_columns, 0);
    // Three quarters of the text width is the limit, which leaves room for the others: 8000 of
    // 9000 twips in four columns becomes 6750, and the other three get 2250 / 3 = 750.
    const int wide = m_columns == 1 ? textWidth : qMin(twips, textWidth * 3 / 4);
    const int rest = m_columns == 1 ? 0 : (textWidth - wide) / (m_columns - 1);
    for (int c = 0; c < m_columns; ++c)
        result[c] = c == column ? wide : rest;
    m_widths = result;
}

QList<int> DocxTable::widths(int textWidth) const
{
    // A list that does not match the column count is ignored, so that appendXml() can index the
    // widths by column.
    if (m_widths.size() == m_columns)
        return m_widths;
    return QList<int>(m_columns, textWidth / m_columns);
}

void DocxTable::appendXml(QString &out, int textWidth) const
{
    const QList<int> columnWidths = widths(textWidth);
    // The table is as wide as its columns together, since integer division can leave them short of
    // textWidth: 9000 over 7 columns is 1285 each, 8995 in all.
    int total = 0;
    for (int w : columnWidths)
        total += w;

    out += QLatin1String("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"")
        + QString::number(total) + QLatin1String("\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/>"
                                                 "<w:tblLook w:val=\"04A0\"/></w:tblPr><w:tblGrid>");
    for (int w : columnWidths)
        out += QLatin1String("<w:gridCol w:w=\"") + QString::number(w) + QLatin1String("\"/>");
    out += QLatin1String("</w:tblGrid>");

    for (int r = 0; r < m_rows; ++r) {
        out += QLatin1String("<w:tr>");
        const Slot *slots = m_slots.constData() + qsizetype(r) * m_columns;
        for (int c = 0; c < m_columns; ++c) {
            const Slot &slot = slots[c];
            // A covered slot gets no w:tc; the gridSpan of the merge's first cell stands for it.
            if (slot.covered)
                continue;
            int width = 0;
            for (int k = c; k < c + slot.span; ++k)
                width += columnWidths.at(k);
            out += QLatin1String("<w:tc><w:tcPr><w:tcW w:w=\"") + QString::number(width)
                + QLatin1String("\" w:type=\"dxa\"/>");
            if (slot.span > 1)
                out += QLatin1String("<w:gridSpan w:val=\"") + QString::number(slot.span) + QLatin1String("\"/>");
            // QColor::name() gives "#99ccff", while w:fill takes the digits without the mark,
            // "99CCFF".
            if (slot.cell.shading.isValid())
                out += QLatin1String("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"")
                    + slot.cell.shading.name().mid(1).toUpper() + QLatin1String("\"/>");
            out += QLatin1String("</w:tcPr>");
            if (!slot.cell.blocks.isEmpty()) {
                out += slot.cell.blocks;
                // A cell must end with a paragraph, also after a table.
                if (!slot.cell.blocks.endsWith(QLatin1String("</w:p>")))
                    out += QLatin1String("<w:p/>");
            } else {
                out += QLatin1String("<w:p>");
                if (!slot.cell.text.isEmpty()) {
                    out += QLatin1String("<w:r>");
                    if (slot.cell.bold)
                        out += QLatin1String("<w:rPr><w:b/></w:rPr>");
                    DocxXml::appendRunContent(out, slot.cell.text);
                    out += QLatin1String("</w:r>");
                }
                out += QLatin1String("</w:p>");
            }
            out += QLatin1String("</w:tc>");
        }
        out += QLatin1String("</w:tr>");
    }
    out += QLatin1String("</w:tbl>");
}
