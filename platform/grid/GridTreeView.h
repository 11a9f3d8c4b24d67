#pragma once

#include <QTreeView>

class DataGrid;

// The tree view under the grid: group rows drawn across the whole width in
// bold, a preview line under each data row, the empty-grid text.
class GridTreeView : public QTreeView
{
    Q_OBJECT

public:
    GridTreeView(DataGrid *grid, QWidget *parent = nullptr);

    // Expansions made before the next layout only record themselves, so that
    // opening thousands of groups costs one layout.
    void deferLayout() { scheduleDelayedItemsLayout(); }

Q_SIGNALS:
    void deleteKeyPressed();

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int firstColumnPosition() const;
    int depthOf(const QModelIndex &index) const;

    DataGrid *m_grid;
};
