/*
 * Prints a grid in two passes over the same list of lines. print() applies the page layout, takes
 * a snapshot of the model and flattens it into group lines and row lines, then works out all sizes
 * in printer pixels. The first pass only adds up line heights to find the page breaks; the second
 * paints the pages, handing each data cell to drawCell(). Both passes must use the same heights,
 * or rows would run past the bottom margin or leave gaps.
 */
#include "GridPrinter.h"

#include "GridModel.h"
#include "GridTexts.h"

#include <QPainter>
#include <QPrinter>

#include <cmath>

QPageLayout GridPrintSettings::pageLayout() const
{
    // The header and footer distances are not part of the layout; print() places those two lines
    // itself.
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}

// The model is held by reference and must outlive the printer, while the settings are copied.
GridPrinter::GridPrinter(const GridModel &model, const GridPrintSettings &settings)
    : m_model(model)
    , m_settings(settings)
{
    m_font.setPointSizeF(9);
}

namespace {

// Measures shared by all pages, in printer pixels. headerY is the top of the caption line and
// footerY the bottom of the page number line.
struct PageGeometry
{
    QRectF content;
    double headerY = 0;
    double footerY = 0;
    double lineHeight = 0;
    double groupHeight = 0;
    double indent = 0;
};

void drawCell(QPainter &painter, const QRectF &rect, const GridColumn &column, const QVariant &value,
              const QString &text)
{
    const QRectF inner = rect.adjusted(rect.height() * 0.15, 0, -rect.height() * 0.15, 0);
    // A value that matches no image leaves the cell blank; its text is not printed.
    if (column.kind == GridColumnKind::Image) {
        const int image = column.imageIndexOf(value);
        if (image >= 0) {
            const double side = rect.height() * 0.8;
            const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
            painter.drawPixmap(target.toRect(), column.images[image].pixmap(64, 64));
        }
        return;
    }
    // An empty value skips the bar and is printed as plain text below.
    if (column.kind == GridColumnKind::Progress && !column.isEmptyValue(value)) {
        // Only the bar is clamped: 130 fills it completely, yet the text still shows the number as
        // formatted.
        const double percent = qBound(0.0, GridColumn::numberOf(value), 100.0);
        const QRectF bar = inner.adjusted(0, rect.height() * 0.2, 0, -rect.height() * 0.2);
        painter.drawRect(bar);
        painter.fillRect(QRectF(bar.topLeft(), QSizeF(bar.width() * percent / 100.0, bar.height())),
                         QColor(0x9c, 0xc3, 0xe6));
        painter.drawText(bar, Qt::AlignCenter, text + QLatin1Char('%'));
        return;
    }
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width()));
    painter.drawText(inner, int(column.alignment | Qt::AlignVCenter), shown);
}

} // namespace

int GridPrinter::print(QPrinter &printer) const
{
    printer.setPageLayout(m_settings.pageLayout());
    // Puts the painter's origin at the paper's corner, which the full-page rectangle and the
    // margins added by hand below rely on.
    printer.setFullPage(true);

    const GridSnapshot snapshot = m_model.snapshot();
    const QList<GridSnapshotLine> lines = flattenSnapshot(snapshot);
    const int groupLevels = int(m_model.groupedColumns().size());

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const double dpi = printer.resolution();
    // At 300 dpi, 12.7 mm gives 150 pixels.
    const auto mm = [dpi](double v) { return v * dpi / 25.4; };
    const QRectF paper = printer.pageLayout().fullRectPixels(int(dpi));
    const QMarginsF &margins = m_settings.margins;

    // Binding the font to the printer makes its metrics use the printer's resolution; it has to be
    // set before the line height is measured.
    QFont font(m_font, &printer);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(font);

    PageGeometry page;
    page.content = QRectF(paper.left() + mm(margins.left()), paper.top() + mm(margins.top()),
                          paper.width() - mm(margins.left()) - mm(margins.right()),
                          paper.height() - mm(margins.top()) - mm(margins.bottom()));
    page.headerY = paper.top() + mm(m_settings.headerDistance);
    page.footerY = paper.bottom() - mm(m_settings.footerDistance);
    page.lineHeight = std::ceil(painter.fontMetrics().height() * 1.5);
    page.groupHeight = std::ceil(page.lineHeight * 1.3);
    page.indent = page.lineHeight;

    // Column widths: screen pixels scaled to the page, fitted to its width.
    const double rowLeft = page.content.left() + groupLevels * page.indent;
    // Each group level takes one indent from the left, so data rows start to the right of the
    // deepest group row.
    const double rowWidth = page.content.width() - groupLevels * page.indent;
    QList<double> widths;
    double total = 0;
    for (int c : snapshot.columns) {
        widths.append(m_model.column(c).width * dpi / 96.0);
        total += widths.last();
    }
    // A total of 0, as with no columns, would divide by zero. Without fitWidth, columns only
    // shrink when too wide. With it they also stretch: widths 300 and 600 in a row of 1800 become
    // 600 and 1200.
    if (total > 0 && (m_settings.fitWidth || total > rowWidth)) {
        for (double &w : widths)
            w = w * rowWidth / total;
    }

    const auto lineHeightOf = [&](const GridSnapshotLine &line) {
        if (line.group)
            return page.groupHeight;
        return line.row->preview.isEmpty() ? page.lineHeight : 2 * page.lineHeight;
    };

    // First the page breaks, so that every footer can name the page count.
    QList<int> pageStarts{0};
    // Leaves room for the column header line that the second pass draws at the top of each page.
    double y = page.content.top() + page.lineHeight;
    for (int i = 0; i < lines.size(); ++i) {
        const double h = lineHeightOf(lines[i]);
        // A line ending exactly on the bottom edge still fits. The second condition keeps at least
        // one line on a page, so a line taller than the page overflows instead of producing an
        // empty page.
        if (y + h > page.content.bottom() && i > pageStarts.last()) {
            pageStarts.append(i);
            y = page.content.top() + page.lineHeight;
        }
        y += h;
    }
    // Never below 1, because the list starts with 0: an empty grid still prints a page with
    // headers and footer.
    const int pageCount = int(pageStarts.size());

    for (int p = 0; p < pageCount; ++p) {
        if (p > 0)
            printer.newPage();
        y = page.content.top();
        painter.setFont(bold);
        if (!m_settings.caption.isEmpty()) {
            painter.drawText(QRectF(page.content.left(), page.headerY, page.content.width(), page.lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop, m_settings.caption);
        }
        double x = rowLeft;
        for (int i = 0; i < snapshot.columns.size(); ++i) {
            const QRectF cell(x, y, widths[i], page.lineHeight);
            painter.drawText(cell.adjusted(page.lineHeight * 0.15, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(snapshot.captions[i], Qt::ElideRight, int(widths[i])));
            x += widths[i];
        }
        y += page.lineHeight;
        painter.drawLine(QPointF(page.content.left(), y), QPointF(page.content.right(), y));

        const int end = p + 1 < pageCount ? pageStarts[p + 1] : int(lines.size());
        for (int i = pageStarts[p]; i < end; ++i) {
            const GridSnapshotLine &line = lines[i];
            // A line without a group is treated as a data row, so its row pointer must be set.
            if (line.group) {
                painter.setFont(bold);
                const QRectF rect(page.content.left() + line.level * page.indent, y,
                                  page.content.width() - line.level * page.indent, page.groupHeight);
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                                 painter.fontMetrics().elidedText(line.group->rowText, Qt::ElideRight,
                                                                  int(rect.width())));
                painter.drawLine(QPointF(rect.left(), rect.bottom()), rect.bottomRight());
                y += page.groupHeight;
                continue;
            }
            // The column headers and group rows leave the bold font active.
            painter.setFont(font);
            x = rowLeft;
            for (int c = 0; c < snapshot.columns.size(); ++c) {
                // Texts come from the snapshot by position, but raw values for images and bars
                // come from the model by column index, so the model must not change while
                // printing.
                const GridColumn &column = m_model.column(snapshot.columns[c]);
                drawCell(painter, QRectF(x, y, widths[c], page.lineHeight), column,
                         m_model.value(line.row->record, snapshot.columns[c]), line.row->cells[c]);
                x += widths[c];
            }
            y += page.lineHeight;
            // The extra line matches the double height counted for rows with a preview in the
            // first pass.
            if (!line.row->preview.isEmpty()) {
                const QRectF rect(rowLeft + page.indent, y, rowWidth - page.indent, page.lineHeight);
                painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                                 painter.fontMetrics().elidedText(line.row->preview, Qt::ElideRight,
                                                                  int(rect.width())));
                y += page.lineHeight;
            }
        }

        painter.setFont(font);
        painter.drawText(QRectF(page.content.left(), page.footerY - page.lineHeight, page.content.width(),
                                page.lineHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, GridTexts::kPageNumber.arg(p + 1).arg(pageCount));
    }
    painter.end();
    return pageCount;
}
