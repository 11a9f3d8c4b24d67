#pragma once

#include <QFrame>
#include <QList>

class GridModel;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The strip above the grid that shows the grouped columns, one button per
// level. A column header dropped here groups by that column; clicking a
// button turns its sort order; a button dragged back to the header ungroups.
class GridGroupByBox : public QFrame
{
    Q_OBJECT

public:
    GridGroupByBox(GridModel *model, QObject *header, QWidget *parent = nullptr);

    void refresh();
    QList<QToolButton *> buttons() const { return m_buttons; }

Q_SIGNALS:
    void groupRequested(int column);
    void sortToggled(int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    GridModel *m_model;
    QObject *m_header;
    QHBoxLayout *m_layout;
    QLabel *m_hint;
    QList<QToolButton *> m_buttons;
    QPoint m_pressPos;
};
