#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Draws the typed cells of data rows (text, images, progress bars, checks)
// in the row's colours, above the preview line; sizes rows.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridItemDelegate(DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DataGrid *m_grid;
};
