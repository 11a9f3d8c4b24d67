/*
 * Writes paragraphs and tables into a QTextDocument through one cursor. Table rows are only
 * gathered at first; the next paragraph, trailing groups or finish() makes endTable() lay them out
 * as one QTextTable, so a table at the end of the text appears only once finish() is called.
 * m_fresh says that the cursor stands in an unused block, which the next paragraph takes over
 * instead of adding another. Paragraphs in cells take the same path as those outside, so a list
 * can hold both.
 */
#include "RtfDocumentBuilder.h"

#include "RtfDocumentInfo.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <limits>

namespace {

// A twip is 1/1440 inch, so at 96 pixels to the inch a pixel is 1440 / 96 = 15 twips.
constexpr double kTwipsPerPixel = 15.0;

// Where a cell of the gathered rows goes in Qt's grid.
struct PlacedCell
{
    int row = 0;
    int column = 0;
    int columnSpan = 1;
    // Points into the rows held by endTable(), which must outlive it.
    const RtfTableCell *cell = nullptr;
};

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document)
    : m_cursor(&document)
{
}

void RtfDocumentBuilder::addParagraph(const RtfParagraph &paragraph)
{
    endTable();
    insertParagraph(m_cursor, m_fresh, paragraph);
}

void RtfDocumentBuilder::addTableRow(const RtfTableRow &row)
{
    if (!row.cells.isEmpty())
        m_rows.append(row);
}

void RtfDocumentBuilder::addTrailingGroups(const QByteArrayList &groups)
{
    if (groups.isEmpty())
        return;
    endTable();
    QTextBlockFormat format = m_cursor.blockFormat();
    // Groups already kept with this block come first, and the joined list gets a new number from
    // keptGroups().
    const QByteArrayList all = RtfDocumentInfo::groups(format.property(RtfProperty::TrailingGroups)) + groups;
    format.setProperty(RtfProperty::TrailingGroups, RtfDocumentInfo::keptGroups(all));
    m_cursor.setBlockFormat(format);
    // The block now carries groups. If it still counted as fresh, the next paragraph would set its
    // own format on it and wipe them out.
    m_fresh = false;
}

void RtfDocumentBuilder::finish()
{
    endTable();
}

void RtfDocumentBuilder::insertParagraph(QTextCursor &cursor, bool &fresh, const RtfParagraph &paragraph)
{
    QTextBlockFormat format = paragraph.format;
    if (!paragraph.trailingGroups.isEmpty())
        format.setProperty(RtfProperty::TrailingGroups, RtfDocumentInfo::keptGroups(paragraph.trailingGroups));
    if (fresh) {
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(paragraph.markFormat);
        fresh = false;
    } else {
        cursor.insertBlock(format, paragraph.markFormat);
    }
    for (const RtfRun &run : paragraph.runs) {
        if (run.format.isImageFormat())
            cursor.insertImage(run.format.toImageFormat());
        else
            cursor.insertText(run.text, run.format);
    }
    if (paragraph.listKey.isEmpty())
        return;
    // The first paragraph with a key creates the list and becomes its first item; later ones join
    // it, even when other text stands between them.
    if (QTextList *list = m_lists.value(paragraph.listKey))
        list->add(cursor.block());
    else
        m_lists.insert(paragraph.listKey, cursor.createList(paragraph.listFormat));
}

void RtfDocumentBuilder::endTable()
{
    if (m_rows.isEmpty())
        return;
    const QList<RtfTableRow> rows = std::move(m_rows);
    // A moved-from list has no promised content, and the next table must start with no rows.
    m_rows.clear();

    // Rows in RTF are independent: a cell that ends where several narrower
    // cells of another row end spans their columns, so the grid's columns
    // are all the right edges there are.
    QList<int> edges;
    int leftmost = std::numeric_limits<int>::max();
    bool edgesUsable = true;
    bool borders = false;
    for (const RtfTableRow &row : rows) {
        leftmost = qMin(leftmost, row.left);
        borders = borders || row.borders;
        int previous = row.left;
        for (const RtfTableCell &cell : row.cells) {
            // Right edges must grow along a row. One cell that breaks this switches the whole
            // table to placing cells by their index instead of by their edges.
            edgesUsable = edgesUsable && cell.right > previous;
            previous = cell.right;
            edges.append(cell.right);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.size() > kMaxColumns)
        edgesUsable = false;

    QList<PlacedCell> placed;
    int columns = 1;
    for (int r = 0; r < rows.size(); ++r) {
        const RtfTableRow &row = rows.at(r);
        qsizetype lastInRow = -1;
        int previous = row.left;
        for (int c = 0; c < row.cells.size(); ++c) {
            const RtfTableCell &cell = row.cells.at(c);
            PlacedCell p{r, c, 1, &cell};
            if (edgesUsable) {
                // The cell starts in the column after the edge where the previous one ended, and
                // reaches the column of its own right edge. With edges 1000, 2000, 3000, a cell
                // from 1000 to 3000 gets column 1, last 2 and so a span of 2.
                p.column = int(std::upper_bound(edges.cbegin(), edges.cend(), previous) - edges.cbegin());
                const int last = int(std::lower_bound(edges.cbegin(), edges.cend(), cell.right) - edges.cbegin());
                p.columnSpan = qMax(1, last - p.column + 1);
                previous = cell.right;
            } else if (c >= kMaxColumns) {
                break;
            }
            // A horizontally merged cell only widens the cell placed before it, and its own
            // paragraphs are not inserted. Without a cell before it in the row, it is placed like
            // any other.
            if (cell.merged && lastInRow >= 0) {
                placed[lastInRow].columnSpan = p.column + p.columnSpan - placed[lastInRow].column;
                continue;
            }
            columns = qMax(columns, p.column + p.columnSpan);
            placed.append(p);
            lastInRow = placed.size() - 1;
        }
    }

    QTextTableFormat tableFormat;
    tableFormat.setBorder(borders ? 1 : 0);
    tableFormat.setBorderCollapse(true);
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(4);
    QList<QTextLength> widths;
    if (edgesUsable) {
        int left = leftmost;
        for (const int edge : std::as_const(edges)) {
            // Each column is as wide as the gap between two edges: from 0, edges 1500 and 4500
            // give 100 and 200 pixels.
            widths.append(QTextLength(QTextLength::FixedLength, (edge - left) / kTwipsPerPixel));
            left = edge;
        }
    } else {
        // Without a usable grid the first row alone sets the widths, and a width of zero or less
        // is left for Qt to choose.
        int left = rows.first().left;
        for (const RtfTableCell &cell : rows.first().cells) {
            if (widths.size() == columns)
                break;
            const int width = cell.right - left;
            widths.append(width > 0 ? QTextLength(QTextLength::FixedLength, width / kTwipsPerPixel) : QTextLength());
            left = cell.right;
        }
    }
    while (widths.size() < columns)
        widths.append(QTextLength());
    tableFormat.setColumnWidthConstraints(widths);

    QTextTable *table = m_cursor.insertTable(int(rows.size()), columns, tableFormat);
    for (const PlacedCell &p : std::as_const(placed)) {
        // Cells are filled before any are merged, while each row and column still names a grid
        // cell of its own.
        QTextCursor cellCursor = table->cellAt(p.row, p.column).firstCursorPosition();
        // A new cell already holds one empty block, which its first paragraph takes over.
        bool fresh = true;
        for (const RtfParagraph &paragraph : p.cell->paragraphs)
            insertParagraph(cellCursor, fresh, paragraph);
    }

    // A cell marked as the first of a vertical merge spans the cells below it
    // in its column that are marked as merged into it.
    for (const PlacedCell &p : std::as_const(placed)) {
        if (p.cell->vmerged)
            continue;
        int rowSpan = 1;
        if (p.cell->vmergeFirst) {
            for (int r = p.row + 1; r < rows.size(); ++r) {
                const auto below = std::find_if(placed.cbegin(), placed.cend(), [&](const PlacedCell &q) {
                    return q.row == r && q.column == p.column;
                });
                // The span ends at the first row that has no cell starting in this column, or has
                // one that is not marked as merged. A first cell with two marked cells below it
                // gets a rowSpan of 3.
                if (below == placed.cend() || !below->cell->vmerged)
                    break;
                ++rowSpan;
            }
        }
        if (rowSpan > 1 || p.columnSpan > 1)
            table->mergeCells(p.row, p.column, rowSpan, p.columnSpan);
    }

    // Qt keeps a block after a table, and the end of the document lies in it. It is still unused,
    // so the next paragraph fills it and no empty line appears.
    m_cursor.movePosition(QTextCursor::End);
    m_fresh = true;
}
