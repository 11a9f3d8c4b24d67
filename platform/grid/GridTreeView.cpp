/*
 * Paints the rows of a tree view whose content and look come from the grid: each row is resolved
 * through the grid's model to a group or data row. Group rows are painted here entirely, while
 * data rows go through QTreeView first and then get their preview line. The base calls back into
 * drawBranches() for the expand arrow, so both functions must agree on the preview height. An
 * empty model gets a text instead of rows, and the Delete key becomes a signal.
 */
#include "GridTreeView.h"

#include "DataGrid.h"
#include "GridTexts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

GridTreeView::GridTreeView(DataGrid *grid, QWidget *parent)
    : QTreeView(parent)
    , m_grid(grid)
{
}

// Sections may be moved or hidden, so this takes the first shown one in visual order. The result
// is in viewport coordinates and turns negative once the view is scrolled sideways.
int GridTreeView::firstColumnPosition() const
{
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!header()->isSectionHidden(logical))
            return header()->sectionViewportPosition(logical);
    }
    return 0;
}

int GridTreeView::depthOf(const QModelIndex &index) const
{
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        ++depth;
    return depth;
}

void GridTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *model = m_grid->model();
    const GridRowRef row = model->rowOf(index);
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const int left = firstColumnPosition();
    // With a decorated root even a top-level row leaves one step for its arrow: at an indentation
    // of 20, depth 2 gives 60, or 40 without the decoration.
    const int indent = indentation() * (depthOf(index) + (rootIsDecorated() ? 1 : 0));
    const QRect full(0, option.rect.y(), viewport()->width(), option.rect.height());

    if (row.kind == GridRowRef::Group) {
        painter->save();
        painter->fillRect(full, selected ? palette().highlight() : palette().base());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(full.bottomLeft(), full.bottomRight());
        // The base's drawRow() is not reached for a group, so the arrow is drawn here, after the
        // fill that would otherwise cover it.
        drawBranches(painter, QRect(left, full.y(), indent, full.height()), index);
        QFont bold = font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = full.adjusted(left + indent + 4, 0, -4, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(model->groupRowText(row.group), Qt::ElideRight,
                                                            text.width()));
        painter->restore();
        return;
    }

    // The base goes first, as its cell backgrounds would paint over the preview.
    QTreeView::drawRow(painter, option, index);

    const int previewHeight = m_grid->previewHeight(row.level());
    if (previewHeight <= 0 || !row.isData())
        return;
    const QString preview = model->previewText(row);
    if (preview.isEmpty())
        return;
    const GridRowStyle style = m_grid->rowStyle(row, selected);
    painter->save();
    QFont font = this->font();
    font.setStrikeOut(style.strikeOut);
    painter->setFont(font);
    painter->setPen(style.textColor);
    // QRect::bottom() is the last row of pixels inside, hence the + 1: with y 100, height 40 and a
    // preview of 16, the strip runs from 124 to 139.
    const QRect text(left + indent + 2 * fontMetrics().averageCharWidth(), option.rect.bottom() - previewHeight + 1,
                     viewport()->width() - left - indent, previewHeight);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(preview, Qt::ElideRight, text.width()));
    painter->restore();
}

// The expand arrow of a data row sits beside its cells, above the preview line.
void GridTreeView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    QRect branches = rect;
    const GridRowRef row = m_grid->model()->rowOf(index);
    // At least one pixel stays, so the rectangle never becomes empty or negative.
    if (row.isData())
        branches.setHeight(qMax(1, rect.height() - m_grid->previewHeight(row.level())));
    QTreeView::drawBranches(painter, branches, index);
}

void GridTreeView::paintEvent(QPaintEvent *event)
{
    if (model() && model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(0, fontMetrics().height(), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         GridTexts::kNoData);
        return;
    }
    QTreeView::paintEvent(event);
}

void GridTreeView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl and the keypad flag are masked out, so Ctrl+Delete counts too, while Shift+Delete and
    // Alt+Delete go to the base. Nothing is deleted here; that is left to whoever receives the
    // signal.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::ControlModifier & ~Qt::KeypadModifier) == 0) {
        Q_EMIT deleteKeyPressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
