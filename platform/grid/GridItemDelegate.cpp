/*
 * Paints data cells in two passes: the style draws background and selection from an option
 * stripped of its content, then content chosen by the column's kind goes on top. The model turns
 * the index into a row reference and supplies values and texts, while the grid supplies the row
 * style and heights. Group rows get nothing from paint(), but sizeHint() covers them too.
 */
#include "GridItemDelegate.h"

#include "DataGrid.h"

#include <QApplication>
#include <QPainter>

GridItemDelegate::GridItemDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void GridItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *model = m_grid->model();
    const GridRowRef row = model->rowOf(index);
    if (!row.isData())
        return;

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Background and selection only; the content is ours.
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const GridLevel level = row.level();
    // A detail row shares the master's columns on screen, so its column is looked up by the master
    // column it lies under. Where there is none, the cell keeps just its background.
    const int levelColumn = level == GridLevel::Detail ? model->detailColumnUnder(index.column()) : index.column();
    if (levelColumn < 0)
        return;
    const GridColumn &column = model->column(levelColumn, level);
    if (level == GridLevel::Detail && !column.visible)
        return;
    // cellValue() takes the master column even for a detail row and does the mapping itself, while
    // displayText() below takes the level's own column number.
    const QVariant value = model->cellValue(row, index.column());
    const bool selected = opt.state & QStyle::State_Selected;
    const GridRowStyle rowStyle = m_grid->rowStyle(row, selected);
    QRect rect = opt.rect;
    // Leaves the bottom strip of the cell free for the preview line; the minimum of 1 keeps the
    // rectangle from collapsing in a very low row.
    rect.setHeight(qMax(1, rect.height() - m_grid->previewHeight(level)));

    painter->save();
    switch (column.kind) {
    case GridColumnKind::Image: {
        const int image = column.imageIndexOf(value);
        if (image >= 0) {
            // Pictures keep their own shape (a row of stars is five times as
            // wide as high); only one larger than the cell is scaled down.
            const QIcon &icon = column.images[image];
            // An icon without listed sizes falls back to the option's decoration size. An 80x16
            // picture in a 50x20 cell has room for 46x18 and is scaled to 46x9.
            QSize size = icon.availableSizes().value(0, opt.decorationSize);
            const QSize room(qMax(1, rect.width() - 4), qMax(1, rect.height() - 2));
            if (size.width() > room.width() || size.height() > room.height())
                size.scale(room, Qt::KeepAspectRatio);
            const QRect target = QStyle::alignedRect(opt.direction, column.alignment | Qt::AlignVCenter, size, rect);
            icon.paint(painter, target);
        }
        break;
    }
    case GridColumnKind::Progress: {
        if (column.isEmptyValue(value))
            break;
        QStyleOptionProgressBar bar;
        bar.initFrom(widget ? widget : m_grid);
        bar.rect = rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        // The fraction is cut off before clamping, so 42.9 shows as 42% and 130 fills the bar at
        // 100%.
        bar.progress = qBound(0, int(GridColumn::numberOf(value)), 100);
        bar.text = QString::number(bar.progress) + QLatin1Char('%');
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        bar.state |= QStyle::State_Horizontal;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
        break;
    }
    case GridColumnKind::Check: {
        if (column.isEmptyValue(value))
            break;
        QStyleOptionButton check;
        check.initFrom(widget ? widget : m_grid);
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &check, widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &check, widget);
        check.rect = QStyle::alignedRect(opt.direction, column.alignment, QSize(w, h), rect);
        check.state = QStyle::State_Enabled | (value.toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
        break;
    }
    default: {
        QFont font = opt.font;
        font.setStrikeOut(rowStyle.strikeOut);
        painter->setFont(font);
        painter->setPen(rowStyle.textColor);
        const QRect text = rect.adjusted(3, 0, -3, 0);
        const QString shown = model->displayText(row, levelColumn);
        painter->drawText(text, int(column.alignment | Qt::AlignVCenter),
                          painter->fontMetrics().elidedText(shown, Qt::ElideRight, text.width()));
        break;
    }
    }
    painter->restore();
}

QSize GridItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *model = m_grid->model();
    const GridRowRef row = model->rowOf(index);
    // Widths come from the master columns, which detail rows share.
    const int width = model->column(index.column()).width;
    if (row.kind == GridRowRef::Group)
        return QSize(width, m_grid->groupRowHeight());
    return QSize(width, m_grid->dataRowHeight(row.level()));
}
